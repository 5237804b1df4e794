// The character record shared by heroes, mercenaries, monsters, NPCs and bosses, its defaults,
// its life-cycle situation, equipment, shortcut and name accessors.
#pragma once
#include <cstdint>

struct ACT;
struct BUFF;
struct CHARSTATE;
struct EFFECT;
struct ITEM;
struct PATH;

enum {
    CHAR_ATTR_COUNT = 87,
    CHAR_EQUIP_COUNT = 8,
    CHAR_STAT_COUNT = 6,
    CHAR_SHORTCUT_COUNT = 12,
    CHAR_COSTUME_PART_COUNT = 20,
};

// Situations: where a record is in its life cycle.
enum {
    CHAR_SITUATION_FREE = 0,
    CHAR_SITUATION_ACTIVE = 1,
    CHAR_SITUATION_DYING = 2,
    CHAR_SITUATION_DEAD_MEMBER = 3,
    CHAR_SITUATION_REAPPEARING = 4,
    CHAR_SITUATION_VANISHING = 5,
    CHAR_SITUATION_PARKED = 6,
    CHAR_SITUATION_HIDING = 7,
    CHAR_SITUATION_HIDDEN = 8,
    CHAR_SITUATION_REVIVING = 9,
};

// Kinds, sides and control modes.
enum { CHAR_KIND_HERO = 0, CHAR_KIND_MONSTER = 1, CHAR_KIND_NPC = 2 };
enum { CHAR_SIDE_PLAYER = 0, CHAR_SIDE_HOSTILE = 1, CHAR_SIDE_NEUTRAL = 2 };
enum { CHAR_CONTROL_KEYS = 0, CHAR_CONTROL_AI = 1, CHAR_CONTROL_EVENT = 2 };

struct CHARACTER {
    uint8_t nSituation;       // CHAR_SITUATION_*
    uint8_t nSituationFrame;  // frames spent in a timed situation
    int16_t x, y;             // map pixels
    int8_t nDir;              // 0 down, 1 left, 2 up, 3 right
    int8_t nKind;             // CHAR_KIND_*
    uint16_t nDataID;         // MONDATABASE row, NPCINFOBASE row, 0 for heroes
    uint8_t nFlags;           // bit 0 skill hit pending, bit 2 in combat
    int8_t nClass;            // CHARCLASSBASE row of heroes and mercenaries
    uint8_t nLevel;
    uint8_t pAttrValid[(CHAR_ATTR_COUNT + 7) / 8];  // bit i: attribute i is current
    int32_t pAttr[CHAR_ATTR_COUNT];                 // the attribute cache
    int32_t nLife, nMana;
    ITEM* pEquip[CHAR_EQUIP_COUNT];  // owned; 0 head, 6 weapon, 7 off-hand
    BUFF* pBuffList;
    int8_t pStatBase[CHAR_STAT_COUNT];
    int8_t pStatMain[CHAR_STAT_COUNT];
    int8_t pStatBonus[CHAR_STAT_COUNT];
    int16_t pStatSub[CHAR_STAT_COUNT];
    uint8_t nStatStale;           // bit i: sub value of stat i must be recomputed
    CHARACTER* pTarget;           // what the current act aims at (not owned)
    ACT* pAction;                 // current act, a node of pActList
    CHARACTER* pNextTarget;       // what follows when the current act ends
    ACT* pNextAction;
    int8_t nFrame;                // frames since the current act started
    int8_t nShowFrame;            // cached animation frame
    uint8_t bFrameChanged;
    uint8_t nHitCount;            // hits done by a multi-hit act
    uint8_t bHoldFrame;           // the next processing frame keeps the frame number
    ACT* pActList;                // learned acts
    ACT* pDefaultAttack;          // a node of pActList, or null
    uint32_t nStateMask;          // bit n: status n is on
    CHARSTATE* pStateList;
    EFFECT* pEffectList;
    uint8_t bAlignGrid;           // stop once on the 8-pixel grid
    uint8_t bOnWater;
    uint8_t bPathToTarget;
    uint16_t nPathGoalX, nPathGoalY;
    uint8_t nPathRange;
    PATH* pPathList;
    uint16_t nGenIndex;           // spawn point that produced the character
    uint8_t nControl;             // CHAR_CONTROL_*
    uint32_t nRushFrom, nRushTo;  // packed positions (x << 16 | y) of the rushing skill
    uint8_t nOrigin;              // 0 map or save, 1 spawn point, 2 taken over by an event
    uint8_t nSide;                // CHAR_SIDE_*
    int8_t nDisplayType;          // -2 until worked out
    int16_t nDisplayInfo;         // -2 until worked out
    int8_t nDamageSlot;
    uint32_t nExp;
    uint32_t nNextExp;            // 0: work out again
    uint8_t nSkillPoint, nStatusPoint;
    uint8_t pShortcutType[CHAR_SHORTCUT_COUNT];  // 0 empty, 1 act, 2 item
    uint16_t pShortcutID[CHAR_SHORTCUT_COUNT];
    int8_t nMercenarySlot;        // -1 none
    uint8_t bApproach;            // walking to the pending target to act
    uint8_t nInfoState;           // NPC marker; 0 work out again
    uint8_t nAISetting;           // bits 0-3 skill usage, bits 4-7 auto attack
    uint16_t nSkillOpen;          // bit n: trainable skill slot n is open
    uint8_t bShowHelmet;
    uint8_t bHitFlash;
    int8_t nAreaType;             // -1 the default 16 x 16 box
    int8_t nBossCount;
    uint8_t pCostumeParts[CHAR_COSTUME_PART_COUNT];  // 255: part not drawn
    void (*fpPathEnd)(CHARACTER* ch);
    int8_t nGammaFlash;           // -1 or less: off
    int8_t nAIWait;
    uint8_t bCrowdNoticed;        // a follower at rest has decided at once on being crowded
};

// True when status n (0 to 20) is on: bit n of the status mask.
inline bool CHAR_HasStatus(const CHARACTER* ch, uint32_t status) { return ((ch->nStateMask >> status) & 1u) != 0; }
// True when the character stands on the 8-pixel grid.
inline bool CHAR_IsOnGrid(const CHARACTER* ch) { return (ch->x & 7) == 0 && (ch->y & 7) == 0; }

// Sets the defaults of a record; the situation is kept and no list is returned.
void CHAR_Initialize(CHARACTER* ch);
// Returns the act, path, buff, status and effect lists to their pools, then frees the equipment.
void CHAR_Destroy(CHARACTER* ch);
// Frees every equipped item and clears the slots.
void CHAR_RemoveEquipItemAll(CHARACTER* ch);
// Stores a situation and restarts its frame count; dying adds the death effect and sound.
void CHAR_SetSituation(CHARACTER* ch, int32_t situation);
// False only for the monsters that have death animations of their own.
bool CHAR_IsNormalDying(const CHARACTER* ch);
// The item in an equipment slot; null for a bad record, kind or slot.
ITEM* CHAR_GetEquipItem(const CHARACTER* ch, int32_t slot);
// Shortcut slot i (0 to 11): type and id; 0 outside the range. The setters ignore a bad slot.
uint8_t CHAR_GetShortcutType(const CHARACTER* ch, int32_t i);
uint16_t CHAR_GetShortcutID(const CHARACTER* ch, int32_t i);
void CHAR_SetShortcutType(CHARACTER* ch, int32_t i, int32_t type);
void CHAR_SetShortcutID(CHARACTER* ch, int32_t i, int32_t id);
// 1 when the character may put the item on: real equipment, not bound, a character that may change
// its equipment, whose level reaches the equip level and whose class the item's class allows; else 0.
int32_t CHAR_CanEquipItem(const CHARACTER* ch, const ITEM* item);
// 1 when the item may be taken off now: it is not bound and the character may change its
// equipment; else 0.
int32_t CHAR_CanUnequipItem(const CHARACTER* ch, const ITEM* item);
// True for a hero or mercenary (one holding a mercenary slot) that is not a special NPC: only they
// change their equipment.
bool CHAR_CanChangeEquip(const CHARACTER* ch);
// The slot the item would go to (a second weapon of a warrior or rogue goes to the off hand); -1
// when the character cannot put it on.
int32_t CHAR_FindEquipSlot(const CHARACTER* ch, const ITEM* item);
// The slot holding the item; -1 when none.
int32_t CHAR_FindSlotInEquip(const CHARACTER* ch, const ITEM* item);
// Empties an occupied slot (the item is not freed) and refreshes what the item changed.
void CHAR_ResetEquipItem(CHARACTER* ch, int32_t slot);
// Puts on the item of a bag place in a slot, taking off what is in the way: the first item taken
// off goes to the place the new one leaves, a second to a free place. False, with nothing changed,
// when the item does not fit the slot or something in the way cannot come off or has no room.
bool CHAR_EquipItemFromInvenToSlot(CHARACTER* ch, int32_t bag, int32_t bagSlot, int32_t slot);
// The same into the slot CHAR_FindEquipSlot chooses.
bool CHAR_EquipItemFromInven(CHARACTER* ch, int32_t bag, int32_t bagSlot);
// Takes the item of a slot off into an empty bag place of its bags; false when the slot is empty,
// the item cannot come off or the place cannot take it.
bool CHAR_UnequipItemToInvenSlot(CHARACTER* ch, int32_t slot, int32_t bag, int32_t bagSlot);
// The same into the place the inventory chooses; false when there is none.
bool CHAR_UnequipItemToInven(CHARACTER* ch, int32_t slot);
// The display name from the tables (the hidden-name symbol for a hidden character); null when none.
const char* CHAR_GetName(const CHARACTER* ch);
// Names come from the tables: nothing is stored.
void CHAR_SetName(CHARACTER* ch, const char* name);

// ---- Display: types, costume parts, drawing ----

// Display types.
enum {
    CHAR_DISPLAY_ANIMATION = 0,  // one looping animation of sprite group 7
    CHAR_DISPLAY_COSTUME = 1,    // layered costume, every part the display info
    CHAR_DISPLAY_PALETTE = 2,    // palette-swapped animation
    CHAR_DISPLAY_MONSTER = 3,    // layered costume from a monster costume row
    CHAR_DISPLAY_HERO = 4,       // layered costume from a costume row and the equipment
    CHAR_DISPLAY_BOSS = 5,       // the boss drawer
};

// Animation type: 0 heroes, the monster's or NPC's row value, -1 otherwise.
int32_t CHAR_GetAnimationType(const CHARACTER* ch);
// Palette id of a monster or NPC; -1 for none.
int32_t CHAR_GetPaletteID(const CHARACTER* ch);
// Display type and display info, worked out on first use.
int32_t CHAR_GetDisplayType(CHARACTER* ch);
int32_t CHAR_GetDisplayInfo(CHARACTER* ch);
// Works out the display type and info from the kind and the data tables.
void CHAR_MakeDisplayInfo(CHARACTER* ch);
// Works out and stores the index of each of the 20 costume parts (255: not drawn).
void CHAR_UpdateCostumePartsIndex(CHARACTER* ch);
// The index a costume part shows; -1 when the part is not drawn.
int32_t CHAR_CalculateCostumePartsIndex(CHARACTER* ch, int32_t part);
// The stored index of a part read signed (255 gives -1); -1 outside the 20 parts.
int32_t CHAR_GetCostumePartsIndex(const CHARACTER* ch, int32_t part);
// Shows or hides the helmet and works the parts out again.
void CHAR_SetShowHelmet(CHARACTER* ch, bool show);
// The first animation-define row of the character's type for an act id whose conditions hold; -1.
int32_t CHAR_FindAnimationDefine(CHARACTER* ch, int32_t animation);
// The character's area type: its animation type for display types other than 0, the row of the
// area table for fixed objects, -1 for the default 16 x 16 box.
void CHAR_SetAreaType(CHARACTER* ch);
int32_t CHAR_GetAreaType(const CHARACTER* ch);
// How far above the foot point the face is; false (and 0, 10) without an area type.
bool CHAR_GetFaceOffset(CHARACTER* ch, int32_t* x, int32_t* y);
// The defaults of a produced character: area type, action info, default attack, costume parts
// and the stand act.
void CHAR_SetDefaultInfo(CHARACTER* ch);

// Draws by display type at a screen point, with an animation-define row and frame.
void CHAR_DrawEx(CHARACTER* ch, int32_t x, int32_t y, int32_t direction, int32_t define, int32_t frame);
// The full map drawing of a character whose foot is at the screen point.
void CHAR_Draw(CHARACTER* ch, int32_t x, int32_t y);
// The row a fallen character lies in: the lying row of its own animation type whose conditions it
// meets (each class lies as itself), else the one lying row every hero shares.
int32_t CHAR_GetLyingDefine(CHARACTER* ch);
// A character coming back to life, frame frames into the revival.
void CHAR_DrawRevive(CHARACTER* ch, int32_t x, int32_t y, int32_t frame);
// The character facing down in the animation of a learned act (nothing when not learned).
void CHAR_DrawAction(CHARACTER* ch, int32_t x, int32_t y, int32_t act);
void CHAR_DrawStand(CHARACTER* ch, int32_t x, int32_t y);
// The frame of the current act to show; -1 when the act has run out.
int32_t CHAR_GetAnimationFrame(CHARACTER* ch);
// Drawn half transparent.
bool CHAR_IsAlpha(const CHARACTER* ch);
// Place in the party, 0 to 2; -1 when not a member.
int32_t CHAR_GetPartyIndex(const CHARACTER* ch);
// False only for the bosses drawn without a shadow.
bool CHAR_IsDrawShadow(const CHARACTER* ch);
// Colour tones of statuses, by global frame; each is removed with one tone pop.
void CHAR_SetToxicFilter(uint32_t frame);
void CHAR_SetBloodFilter(uint32_t frame);
void CHAR_SetDestructionFilter(uint32_t frame);
void CHAR_SetInternalDarknessFilter(uint32_t frame);
void CHAR_RemoveBloodFilter();
void CHAR_RemoveDestructionFilter();
void CHAR_RemoveInternalDarknessFilter();

// Name colour of a target for a viewer, by level difference; 0 when either is null.
uint32_t CHAR_GetTargetColor(const CHARACTER* viewer, const CHARACTER* target);
// Works out the NPC marker from the quests, talk events and deliveries.
void CHAR_UpdateInfoState(CHARACTER* npc);
// Raises the NPC marker; never lowers it.
void CHAR_SetInfoState(CHARACTER* ch, int32_t state);

// ---- Acts ----

// The learned act of the id (acts 4 and 5 are learned on first use); null when not learned.
ACT* CHAR_FindAction(CHARACTER* ch, int32_t id);
// Learns an act at a level, or sets the level of a known one; false for a bad id or a full pool.
bool CHAR_LearnAction(CHARACTER* ch, int32_t id, int32_t level);
// Finds the animation of a learned act and its frame count; false when it has none.
bool CHAR_UpdateActionInfo(CHARACTER* ch, ACT* act);
void CHAR_UpdateActionInfoAll(CHARACTER* ch);
ACT* CHAR_GetDefaultAttack(const CHARACTER* ch);
// True for the default attack node and any act 11.
bool CHAR_IsDefaultAttack(const CHARACTER* ch, const ACT* act);
// True for a warrior or rogue (class 0 or 2) holding a weapon in the off hand.
bool CHAR_IsDoubleAttackOn(const CHARACTER* ch);
// Chooses the default attack from the weapon (rewriting the same node when it changes) and learns
// the double attack where it applies; false when the character has none.
bool CHAR_MakeDefaultAttack(CHARACTER* ch);
// Makes an act the current act aimed at target, with its follow-up, the double attack's chance,
// the turn to the target and a skill's mana and cool-down. Off the grid, leaving a walk only asks
// for the step to be finished.
void CHAR_SetAction(CHARACTER* ch, ACT* act, CHARACTER* target);
// Makes the learned act of the id the current act, aimed at target.
void CHAR_SetActionID(CHARACTER* ch, int32_t id, CHARACTER* target);
// The act that follows act and its target, by act's follow-up.
void CHAR_SetNextAction(CHARACTER* ch, ACT* act, CHARACTER* target);
// CHAR_SetAction, then standing afterwards (act 4 faces down, act 5 keeps its follow-up).
void CHAR_SetActionAndStand(CHARACTER* ch, ACT* act, CHARACTER* target);
// Acts on the target when it is within the act's reach, or walks a found path towards it first (a
// fighter the AI moves walks to a free place within reach of a boss); false for a missing part or
// when no path is found (the character then stands).
bool CHAR_BeginAction(CHARACTER* ch, ACT* act, CHARACTER* target);
bool CHAR_BeginActionID(CHARACTER* ch, int32_t id, CHARACTER* target);
// Starts the act's cool-down now; the cool-down in play frames.
int32_t CHAR_SetActionNextTime(CHARACTER* ch, ACT* act);
// The act's reach plus the character's reach bonus.
int32_t CHAR_GetActDistance(CHARACTER* ch, const ACT* act);
// Frame number n; the shown frame is worked out again.
void CHAR_SetFrameNum(CHARACTER* ch, int32_t n);
// Turns the character; fixed monsters keep their direction.
void CHAR_SetDirection(CHARACTER* ch, int32_t direction);
// True when the character cannot move now.
bool CHAR_IsNoMove(CHARACTER* ch);
// Returns the path list to its pool.
void CHAR_RemovePath(CHARACTER* ch);
// A new learned act appended to the list; null when the pool is empty.
ACT* CHAR_LearnActionDirect(CHARACTER* ch, int32_t id, int32_t level);
// Appends a learned act (its action info set, a skill also on the quick-slot bar); false for null.
bool CHAR_AddAction(CHARACTER* ch, ACT* act);
// Puts a shortcut on the bar (active player) or into the first empty own slot; false when full.
bool CHAR_AddShortcut(CHARACTER* ch, int32_t type, int32_t id);

// ---- Attributes, stats, life ----

// (The attribute cache, conditions, levels and stats: character/s_character_attr.h and
// character/s_character_stat.h.)
// Stores the item in an equipment slot (0 to 7) and refreshes what it changes.
void CHAR_SetEquipItem(CHARACTER* ch, int32_t slot, ITEM* item);
// Attaches the visual effect of an EFFECTINFOBASE row from owner to bearer; false when none was added.
bool CHAR_AddActEffect(CHARACTER* owner, CHARACTER* bearer, int32_t id);
// Life and mana changed by an amount, kept within 0 and the maximum.
void CHAR_AddLife(CHARACTER* ch, int32_t delta);
void CHAR_AddMana(CHARACTER* ch, int32_t delta);
// Snaps the position onto the 8-pixel grid, rounding by the facing, and clears the align flag.
void CHAR_SetWaitCoord(CHARACTER* ch, int32_t direction);
// Gap between the area rectangles in 8-pixel steps, plus 2; 0 when either is null.
int32_t CHAR_GetDistance(CHARACTER* a, CHARACTER* b);
// CHAR_SearchPathAsTarget; on success a non-null callback becomes the path-end callback.
bool CHAR_SearchPathAsTargetAndNotify(CHARACTER* ch, CHARACTER* target, int32_t range,
                                      void (*callback)(CHARACTER*));
// Heals target by amount raised by the healer's healing power.
void CHAR_Act_Heal(CHARACTER* healer, CHARACTER* target, int32_t amount);
// Summons the summoner's monsters (keep 1: earlier ones stay); false when none came.
bool CHAR_Act_Summon(CHARACTER* summoner, int32_t keep);
// The bomb bursts on its owner's enemies for a share of its life; false when either is missing.
bool CHAR_Act_SummonBomb(CHARACTER* owner, CHARACTER* bomb, int32_t percent);
// Picks up every ground item in reach; false when there was none.
bool CHAR_PickItemAll(CHARACTER* ch);
// The user uses the item; true when it was consumed.
bool CHAR_UseItem(CHARACTER* user, ITEM* item);
// The drinker drinks from the spring NPC: one reward, then the spring runs dry.
void CHAR_DrinkSpring(CHARACTER* drinker, CHARACTER* spring);
// The opener opens the treasure-box NPC with a box key from the bags.
void CHAR_OpenTreasureBox(CHARACTER* opener, CHARACTER* box);
// The first dead party member that can be revived (its token lies near the user or in the bags)
// and the spot it would stand on; null when none.
CHARACTER* CHAR_FindReviveTarget(CHARACTER* user, int32_t* x, int32_t* y);
// Revives that member beside the user with percent of its life and mana; false when nobody was
// revived.
bool CHAR_ProcessReviveScroll(CHARACTER* user, int32_t percent);
// Tries to raise the bonus of stat 0-4; true when the potion was spent (raised, lowered or neither).
bool CHAR_ProcessSuperPotion(CHARACTER* user, int32_t stat);
// Strikes every enemy around the user; false when none was in range or the bomb is cooling down.
bool CHAR_ProcessSiegeBomb(CHARACTER* user);
// Clears the harmful statuses and buffs of the party; false while cooling down.
bool CHAR_ProcessFreeWill(CHARACTER* user);
// Shows the user's luck.
bool CHAR_ProcessLuckPotion(CHARACTER* user);
// Raises the skill a skill book names by one level; false (with the reason shown) when refused.
bool CHAR_ProcessSkillBook(CHARACTER* user, ITEM* book);
// Takes the party to the first free exit of the map; false on a map without exits.
bool CHAR_UseExitPotion(int32_t map);
// A free spot for other beside ch in the direction, reachable from ch; false when none.
bool CHAR_FindCharacterLocation(CHARACTER* ch, CHARACTER* other, int32_t dir, int32_t gap, int32_t spread,
                                int32_t* x, int32_t* y);

// (The per-frame processing, dying and the removal of buffs: character/s_character_process.h.)

// An NPC whose NPCINFOBASE flags mark it special.
bool CHAR_IsSpecialNPC(const CHARACTER* ch);
// The stall keeper (NPC data id 421), whose goods cost more.
bool CHAR_IsStallNPC(const CHARACTER* ch);
// Money to revive a dead party member.
int32_t CHAR_GetReviveCost(CHARACTER* ch);
