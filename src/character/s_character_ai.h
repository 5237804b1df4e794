// Character AI: what a character does next when the animation of its act ends. The key-controlled
// character turns pending keys into acts; party members and summons follow their leader and join
// fights; monsters wander, notice enemies in sight, fight by skill class and priority, and flee.
// Also the candidate test behind every target search and the target lists of the act kinds.
#pragma once
#include <cstdint>

struct CHARACTER;

// Act target kinds: what a target list holds.
enum {
    CHAR_TARGET_SELF = 1,        // the character itself
    CHAR_TARGET_ONE = 2,         // the given character
    CHAR_TARGET_ENEMIES = 3,     // every enemy in range
    CHAR_TARGET_HEAL = 4,        // the friend most in need of healing
    CHAR_TARGET_FRIENDS = 5,     // every visible friend in range
    CHAR_TARGET_FREE_ENEMY = 6,  // one enemy nobody else fights
    CHAR_TARGET_ALL = 7,         // everybody but neutrals in range
    CHAR_TARGET_GIVEN = 8,       // the given character
    CHAR_TARGET_AROUND_ONE = 9,  // enemies around one aimed-at target
    CHAR_TARGET_SUMMONS = 10,    // the character's own summons
    CHAR_TARGET_CIRCLE = 11,     // the given character, or everybody not friendly in a circle
};

// True only between the player side and the hostile side; null or neutral is never hostile.
bool CHAR_IsHostile(const CHARACTER* a, const CHARACTER* b);
// True when both exist and share a side.
bool CHAR_IsFriendly(const CHARACTER* a, const CHARACTER* b);
// Chooses the character's next act; called when the current act's animation has ended.
void CHAR_ProcessAI(CHARACTER* ch);
// Chooses and starts a combat act; engaging when the character has just noticed an enemy.
void CHAR_ProcessAIOnCombat(CHARACTER* ch, bool engaging);
// How near (as CHAR_IsInReach counts it) a follower keeps to its leader.
constexpr int32_t CHAR_FOLLOW_DISTANCE = 4;
// Follows the leader: joins its fight, fights on its own while the player's combat meter is on,
// or walks after it.
void CHAR_Follow(CHARACTER* ch, CHARACTER* leader);
// A member of the player's side on its way decides anew where to go: walking to a place of its own
// (or wandering) while its leader has walked off out of its reach, it goes after the leader;
// walking after its leader, which has stopped meanwhile, it goes to a place of its own round it.
// Either way, where its next cell lies towards the leader walking on and would bring its figure or
// gauge onto the leader's figure, it stops there and decides at its next turn. True when it decided
// anew.
bool CHAR_FollowAnewOnTheWay(CHARACTER* ch);
// A follower at rest (out of fights and events) that someone has come to stand on, with a figure
// or a gauge in its room, or that stands where its walking leader is about to pass: true once, when
// it becomes so, so that it decides where to stand at once rather than at the end of its stand's
// loop (a dozen frames on); it may decide again only once it has been clear.
bool CHAR_DecidesAtOnce(CHARACTER* ch);
// A standing character that can move sometimes walks a few steps on a found path, sometimes
// turns, and otherwise stands; one that another at rest has come to stand on (within its room)
// first walks to a free place beside that one, drawing no roll for it.
void CHAR_Wander(CHARACTER* ch);
// One step away from the threat along the larger axis between them.
void CHAR_Flee(CHARACTER* ch, CHARACTER* threat);
// Leaves combat: the in-combat bit cleared, its aggro entries removed, standing.
void CHAR_StopCombat(CHARACTER* ch);
// The first enemy within sight (attribute 29); null for a monster that never looks.
CHARACTER* CHAR_LookAroundEnemy(CHARACTER* ch);
// The target of a boss's next attack.
CHARACTER* CHAR_FindTargetAsAI(CHARACTER* ch);
// The first active character hostile to ch whose target is a party member; null when none.
CHARACTER* CHAR_FindPartyTarget(const CHARACTER* ch);
// The next gaze target when the player cycles through the enemies in sight.
CHARACTER* CHAR_FindNextTarget(CHARACTER* ch, CHARACTER* gaze);

// The candidate test of every target search: cand active and, by mode, 0 hostile to ch and free of
// status 6, 1 friendly and visible, 2 not neutral (any other mode nothing more); with a range of 1
// or more also within that many 8-pixel steps of (x, y).
bool CHAR_CanCatchTarget(const CHARACTER* ch, CHARACTER* cand, int32_t mode, int32_t range, int32_t x, int32_t y);
// Fills out with at most max characters an act of the target kind affects around (x, y); the count.
int32_t CHAR_MakeTargetList(CHARACTER* ch, CHARACTER* given, int32_t x, int32_t y, int32_t kind, int32_t range,
                            CHARACTER** out, int32_t max);

// The AI settings byte: skill usage (bits 0-3) and auto attack (bits 4-7).
int32_t CHAR_GetSkillUsage(const CHARACTER* ch);
void CHAR_SetSkillUsage(CHARACTER* ch, int32_t usage);
int32_t CHAR_GetAutoAttack(const CHARACTER* ch);
void CHAR_SetAutoAttack(CHARACTER* ch, int32_t on);
