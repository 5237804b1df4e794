#include "character/s_character_ai.h"

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_boss.h"
#include "character/s_character_move.h"
#include "character/s_character_skill.h"
#include "character/s_character_system.h"
#include "character/s_character_target.h"
#include "character/s_charstate.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "gamestate/state_game.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {
constexpr int32_t kActStand = 0, kActWalk = 1;
constexpr int32_t kSelectKey = 4;         // the select key's place in the key layout
constexpr int32_t kWalkChance = 30, kTurnChance = 50, kOnlyTurnChance = 30;  // rolls of 0..100
constexpr uint32_t kStatusConfused = 5;     // acts on whoever is near
constexpr uint32_t kStatusHidden = 6;       // out of enemies' reach
constexpr uint32_t kStatusControlled = 11;  // a monster under a hero's control
constexpr uint32_t kStatusSummoned = 12;    // a summoned monster
constexpr uint32_t kStatusProvoked = 13;    // held on its target
constexpr uint8_t kInCombat = 0x04;         // flag bit of a character that fights
constexpr int32_t kMonsterRow = 28;
constexpr int32_t kActIdleDown = 4, kActIdle = 5;  // acts that replay themselves unattended
constexpr int32_t kActFreeBuff = 63;               // a buff skill the AI uses without the buff test
constexpr int32_t kGatherKey = 20;                 // the party-gather key's place in the key layout
constexpr int32_t kAttrRepeatChance = 74;
constexpr int32_t kNoticeHate = 10;                // hate on noticing an enemy, over the level
constexpr int8_t kFleeTurns = 3;
constexpr uint32_t kStatusRandomMove = 4;
constexpr uint32_t kStandingStates = 0x8800Cu;     // statuses 2, 3, 15, 19
constexpr uint32_t kNeverLooks = 0x01;      // MONDATABASE +27: never looks for enemies

int32_t ActByte(int32_t act, int32_t offset) {
    const uint8_t* row = ACTDATA_GetRow(act, offset + 1);
    return row != nullptr ? MEM_ReadUint8(row + offset) : 0;
}

CHARACTER* PoolAt(int32_t i) { return &CHARSYSTEM_pPool[i]; }

// Appends every candidate of a mode around (x, y); the new count.
int32_t AddCandidates(const CHARACTER* ch, int32_t mode, int32_t range, int32_t x, int32_t y, CHARACTER** out,
                      int32_t n, int32_t max) {
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE && n < max; ++i) {
        if (CHAR_CanCatchTarget(ch, PoolAt(i), mode, range, x, y)) out[n++] = PoolAt(i);
    }
    return n;
}

int32_t ActID(const CHARACTER* ch) { return ch->pAction != nullptr ? ch->pAction->nID : kActStand; }

// Under status 4: a step of 8 pixels in a random direction, the others tried in turn.
void MoveAtRandom(CHARACTER* ch) {
    const int32_t first = MATH_GetRandom(0, 3);
    for (int32_t i = 0; i < 4; ++i) {
        if (CHAR_MakeMove(ch, (first + i) % 4, 8)) {
            CHAR_SetActionID(ch, kActWalk, nullptr);
            return;
        }
    }
    CHAR_SetActionID(ch, kActStand, nullptr);
}

// Skills that may strike again at once: true when the current one did.
bool RepeatsItself(CHARACTER* ch) {
    const int32_t id = ActID(ch);
    if (!CHAR_IsSkillOn(ch) || (id != 94 && id != 96 && id != 98 && id != 99)) return false;
    const int32_t chance = CHAR_GetAttr(ch, kAttrRepeatChance);
    if (chance <= 0 || MATH_GetRandom(1, 99) >= chance) return false;
    CHAR_SetAction(ch, ch->pAction, ch->pTarget);
    return true;
}

// The key-controlled character: the play key left to it, else the next act.
void ProcessKeys(CHARACTER* ch) {
    if ((PLAYKEY_bPressed & 1) != 0) {
        const int32_t key = PLAYKEY_nCode;
        PLAYKEY_bPressed = 0;
        if (key == KEYSET_nData[kSelectKey]) {
            // Select picks up what lies in reach, or else attacks.
            if (CHAR_PickItemAll(ch)) {
                CHAR_SetActionID(ch, kActStand, nullptr);
            } else {
                CHAR_StartActionEx(ch, CHAR_GetDefaultAttack(ch), true);
            }
            return;
        }
        if (key == KEYSET_nData[kGatherKey]) {
            PARTY_Follow();
            return;
        }
    }
    CHAR_StartActionNext(ch);
}

// The active player, or for a controlled or summoned character the one it is linked to.
CHARACTER* LeaderOf(const CHARACTER* ch) {
    if (!CHAR_HasStatus(ch, kStatusControlled) && !CHAR_HasStatus(ch, kStatusSummoned)) return PLAYER_pActivePlayer;
    for (const CHARSTATE* st = ch->pStateList; st != nullptr; st = st->pNext) {
        if (st->nID == kStatusControlled || st->nID == kStatusSummoned) return st->pLinked;
    }
    return nullptr;
}

// Whether someone on the act's target list around ch is below the share of its life.
bool SomeoneBelow(CHARACTER* ch, const ACT* act, int32_t percent) {
    CHARACTER* list[ACT_TARGET_LIST_SIZE];
    const int32_t n = CHAR_MakeTargetList(ch, nullptr, ch->x, ch->y, ActByte(act->nID, 2), CHAR_GetActDistance(ch, act),
                                          list, ACT_TARGET_LIST_SIZE);
    for (int32_t i = 0; i < n; ++i) {
        if (list[i] == nullptr) continue;
        const int64_t max = CHAR_GetAttr(list[i], CHAR_ATTR_MAX_LIFE);
        if (static_cast<int64_t>(list[i]->nLife) * 100 < max * percent) return true;
    }
    return false;
}

// The AI's test of one learned act: its class and priority, whether it can start now, and the
// roll or need of its class.
bool CombatActFits(CHARACTER* ch, ACT* act, bool engaging) {
    const int32_t aiClass = ActByte(act->nID, 3);
    const int32_t priority = act->nAIUse;
    if (aiClass == 0 || priority == 0 || CHAR_GetActionState(ch, act) != CHAR_ACTION_READY) return false;
    const bool preferred = priority == 2;
    switch (aiClass) {
    case 1: return MATH_GetRandom(1, 99) < (preferred ? 100 : 30);
    case 2: {
        if (act->nID != kActFreeBuff) {
            const int32_t buff = ACTSYSTEM_FindBuffID(act->nID);
            if (buff < 0 || CHAR_FindBuff(ch, buff) != nullptr) return false;
        }
        const int32_t chance = engaging ? (preferred ? 100 : 50) : (preferred ? 50 : 30);
        return MATH_GetRandom(1, 99) < chance;
    }
    case 3: return SomeoneBelow(ch, act, preferred ? 60 : 40);
    case 4: return SomeoneBelow(ch, act, preferred ? 40 : 20);
    default: return false;
    }
}

bool Uncontrolled(const CHARACTER* t) { return !CHAR_HasStatus(t, kStatusControlled) && !CHAR_HasStatus(t, kStatusSummoned); }

// One enemy nobody fights yet: the best target when it is free, else the first free candidate
// around (x, y), else the best target anyway.
int32_t FreeEnemy(CHARACTER* ch, int32_t range, int32_t x, int32_t y, CHARACTER** out) {
    CHARACTER* best = CHAR_FindBestTarget(ch);
    if (best != nullptr && CHAR_FindAttackCharacter(best) == nullptr && Uncontrolled(best)) {
        out[0] = best;
        return 1;
    }
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* t = PoolAt(i);
        if (t == best || !CHAR_CanCatchTarget(ch, t, 0, range, x, y) || !Uncontrolled(t)) continue;
        out[0] = t;
        return 1;
    }
    if (best == nullptr) return 0;
    out[0] = best;
    return 1;
}
}  // namespace

bool CHAR_IsHostile(const CHARACTER* a, const CHARACTER* b) {
    if (a == nullptr || b == nullptr) return false;
    return (a->nSide == CHAR_SIDE_HOSTILE && b->nSide == CHAR_SIDE_PLAYER) ||
           (a->nSide == CHAR_SIDE_PLAYER && b->nSide == CHAR_SIDE_HOSTILE);
}

bool CHAR_IsFriendly(const CHARACTER* a, const CHARACTER* b) {
    return a != nullptr && b != nullptr && a->nSide == b->nSide;
}

namespace {
// How far from the one standing on a wanderer it looks for a free place (round that one).
constexpr int32_t kWandererStepOut = 24;

// Another living character not walking that stands within ch's room (or ch within its room: a tall
// figure stopped just below a small one); null for none.
CHARACTER* OneStandingOn(CHARACTER* ch) {
    if (CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (other != ch && other->nSituation == CHAR_SITUATION_ACTIVE && ActID(other) != kActWalk &&
            CHAR_IsWithinRoom(ch, other)) {
            return other;
        }
    }
    return nullptr;
}
}  // namespace

void CHAR_Wander(CHARACTER* ch) {
    if (ch == nullptr) return;
    int32_t dir = ch->nDir;
    const bool standing = ch->pAction != nullptr && ch->pAction->nID == kActStand;
    // One who has come to stand on a wanderer at rest (the hero stopping on a slime) would be drawn
    // inside it for as long as the rolls keep it there: it steps to a free place beside first, and
    // draws no roll for it, so a wanderer nobody crowds wanders as ever.
    CHARACTER* on = !CHAR_IsNoMove(ch) && standing ? OneStandingOn(ch) : nullptr;
    if (on != nullptr && CHAR_SearchPathToFreeLocation(ch, on, kWandererStepOut, false)) {
        CHAR_SetActionID(ch, kActWalk, nullptr);
        return;
    }
    if (!CHAR_IsNoMove(ch) && standing) {
        if (MATH_GetRandom(0, 100) < kWalkChance) {
            if (MATH_GetRandom(0, 100) < kTurnChance) dir = (dir + 1) % 4;
            CHAR_SetDirection(ch, dir);
            // A wanderer does not come to rest within another's room.
            const int32_t n = 8 * UTIL_PlayDice(1, 4, 2);
            int32_t x = ch->x, y = ch->y;
            UTIL_GetCoordFromDirection(ch->x, ch->y, dir, n, &x, &y);
            if (CHAR_IsRoomFreeAt(ch, x, y) && CHAR_MakeMove(ch, dir, n)) {
                CHAR_SetActionID(ch, kActWalk, nullptr);
                return;
            }
        } else if (MATH_GetRandom(0, 100) < kOnlyTurnChance) {
            dir = (dir + 1) % 4;
        }
    }
    CHAR_SetDirection(ch, dir);
    CHAR_SetActionID(ch, kActStand, nullptr);
}

namespace {
// How much farther than its follow distance a follower comes to rest round a leader that has
// stopped, where no place clear of everyone is nearer.
constexpr int32_t kRestRing = 2;
// How far beyond its follow distance a member on top of another looks for a free place where there
// is none nearer.
constexpr int32_t kCrowdRing = 8;
// How far ahead of a walking leader a follower standing in its way steps aside (two cells).
constexpr int32_t kWayAhead = 32;

// The leader stands, or walks on the spot against a wall, a feature or someone in its way (a held
// key against an obstacle): either way its followers come to rest round it.
bool HasStopped(CHARACTER* leader) {
    if (ActID(leader) != kActWalk) return true;
    if (leader->pPathList != nullptr) return false;
    const int16_t x = leader->x, y = leader->y;
    const bool blocked =
        CHAR_Move(leader, leader->nDir, CHAR_GetAttr(leader, CHAR_ATTR_MOVE_SPEED), true) != CHAR_MOVE_OK;
    leader->x = x;
    leader->y = y;
    return blocked;
}

// ch stands where its leader, walking, is about to pass (or holds it up).
bool InTheWalkingLeadersWay(CHARACTER* ch, CHARACTER* leader) {
    return ActID(leader) == kActWalk && CHAR_IsInTheWayOf(ch, leader, kWayAhead);
}

// The next cell of ch's way lies towards its leader, which walks on (not on the spot, nor towards
// ch), and there ch's figure or the gauge over its head would meet the leader's figure: a follower
// trailing its leader would be drawn over the leader's feet (one behind a leader walking north) or
// pressed into its side. It waits a step instead; the leader walks on out of the way.
bool StepsOntoTheWalkingLeader(CHARACTER* ch, CHARACTER* leader) {
    if (!CHAR_IsOnGrid(ch)) return false;
    const PATH* next = ch->pPathList;
    while (next != nullptr && 8 * next->x == ch->x && 8 * next->y == ch->y) next = next->pNext;
    if (next == nullptr) return false;
    const int32_t x = 8 * next->x, y = 8 * next->y;
    // A leader coming the other way is passed (or stepped aside from), not waited for.
    const int32_t dir = UTIL_GetDirection(ch->x, ch->y, x, y);
    if (leader->nDir == (dir + 2) % 4) return false;
    bool towards = false;
    switch (dir) {
    case UTIL_DIR_DOWN: towards = leader->y > ch->y; break;
    case UTIL_DIR_UP: towards = leader->y < ch->y; break;
    case UTIL_DIR_LEFT: towards = leader->x < ch->x; break;
    default: towards = leader->x > ch->x; break;
    }
    return towards && CHAR_IsGaugeWithinRoomAt(ch, x, y, leader) && !HasStopped(leader);
}

// A follower with nothing to do: a summon or a controlled monster wanders, a member stands.
void Rest(CHARACTER* ch) {
    if (CHAR_HasStatus(ch, kStatusSummoned) || CHAR_HasStatus(ch, kStatusControlled)) {
        CHAR_Wander(ch);
    } else {
        CHAR_SetActionID(ch, kActStand, nullptr);
    }
}
}  // namespace

void CHAR_Follow(CHARACTER* ch, CHARACTER* leader) {
    if (ch == nullptr || leader == nullptr) return;
    if ((leader->nFlags & kInCombat) != 0 && CHAR_IsHostile(leader, leader->pTarget)) {
        CHAR_BeginAction(ch, CHAR_GetDefaultAttack(ch), leader->pTarget);
        return;
    }
    if (PARTY_IsMember(ch) && CHAR_GetAutoAttack(ch) == 1 && PLAYER_IsHateOn()) {
        CHAR_ProcessAIOnCombat(ch, true);
        return;
    }
    if ((ch->nFlags & kInCombat) != 0) CHAR_StopCombat(ch);
    const bool leaderRests = HasStopped(leader);
    bool noClearPlace = false;  // the searches for a place clear of the gauges found none
    if (!CHAR_IsInReach(ch, leader, CHAR_FOLLOW_DISTANCE)) {
        if (leaderRests) {
            // The leader has stopped: it walks straight to a place of its own round it, clear of
            // everyone's body and gauge, rather than up to the leader and then out of a crowd.
            if (CHAR_SearchPathToFreeLocation(ch, leader, CHAR_FOLLOW_DISTANCE, true, true)) {
                CHAR_SetActionID(ch, kActWalk, nullptr);
                return;
            }
            // None that near (a leader by a wall or an NPC, its other followers round it): a cell
            // farther out will do, where it stands already or where it walks to.
            if (CHAR_IsInReach(ch, leader, CHAR_FOLLOW_DISTANCE + kRestRing) && !CHAR_IsCrowdedWithGauges(ch) &&
                !CHAR_HasGaugeInABoss(ch)) {
                Rest(ch);
                return;
            }
            if (CHAR_SearchPathToFreeLocation(ch, leader, CHAR_FOLLOW_DISTANCE + kRestRing, true, true)) {
                CHAR_SetActionID(ch, kActWalk, nullptr);
                return;
            }
            // None clear of the gauges at all (a leader in a cramped corner, walls and figures all
            // round): the place in that ring where it stands least deep under the others' gauges,
            // rather than wherever the walk after the leader ends (straight behind the leader); in
            // the ring already, it stays unless such a place is shallower than its own.
            const int32_t here = CHAR_IsInReach(ch, leader, CHAR_FOLLOW_DISTANCE + kRestRing)
                                     ? CHAR_GetGaugeDepthAt(ch, ch->x, ch->y)
                                     : -1;
            if (CHAR_SearchPathToShallowerPlace(ch, leader, CHAR_FOLLOW_DISTANCE + kRestRing, here)) {
                CHAR_SetActionID(ch, kActWalk, nullptr);
                return;
            }
            if (here >= 0) {
                Rest(ch);
                return;
            }
            noClearPlace = true;
        }
        // Walks after the leader, unless the walk takes no step (straight below the leader two
        // cells off, say, the areas are out of reach but the path's end is where it stands); then
        // it sees whether it is crowded.
        if (CHAR_SearchPathAsTarget(ch, leader, CHAR_FOLLOW_DISTANCE) && ch->pPathList != nullptr) {
            if (StepsOntoTheWalkingLeader(ch, leader)) {
                CHAR_RemovePath(ch);
                Rest(ch);
                return;
            }
            CHAR_SetActionID(ch, kActWalk, leader);
            return;
        }
    }
    if ((CHAR_IsCrowded(ch) || CHAR_HasGaugeInABoss(ch)) &&
        (CHAR_SearchPathToFreeLocation(ch, leader, CHAR_FOLLOW_DISTANCE, true) ||
         CHAR_SearchPathToFreeLocation(ch, leader, CHAR_FOLLOW_DISTANCE + kCrowdRing, true))) {
        // Close enough, but on top of someone (a walk after the leader can end inside another's
        // room, a summon appears beside its summoner), or drawn inside a boss that has come onto
        // it, walking by or not: it steps out to the nearest free tile
        // beside the leader, clear of the leader's way, at once, even while the leader walks on
        // the spot against a wall; where the leader's surroundings are full (a corridor one cell
        // wide, a fight filling it), to one a few cells farther out.
        CHAR_SetActionID(ch, kActWalk, nullptr);
    } else if (!noClearPlace && CHAR_IsCrowdedWithGauges(ch) &&
               (CHAR_SearchPathToFreeLocation(ch, leader, CHAR_FOLLOW_DISTANCE, true, true) ||
                (leaderRests &&
                 CHAR_SearchPathToFreeLocation(ch, leader, CHAR_FOLLOW_DISTANCE + kRestRing, true, true)))) {
        // Clear of bodies, but straight above or below another with a gauge on a figure: it steps
        // aside to a place clear of the gauges too, a cell farther out when the leader has stopped
        // and none is nearer (else it stays: a place where only a gauge meets a figure is as good
        // as its own).
        CHAR_SetActionID(ch, kActWalk, nullptr);
    } else if (!noClearPlace && leaderRests && CHAR_IsCrowdedWithGauges(ch) &&
               CHAR_SearchPathToShallowerPlace(ch, leader, CHAR_FOLLOW_DISTANCE + kRestRing,
                                               CHAR_GetGaugeDepthAt(ch, ch->x, ch->y) / 2)) {
        // No place clear of the gauges round the stopped leader, but one where it stands less than
        // half as deep under them (a gauge at another's feet rather than across its body): it
        // steps there.
        CHAR_SetActionID(ch, kActWalk, nullptr);
    } else if (InTheWalkingLeadersWay(ch, leader) &&
               CHAR_SearchPathToFreeLocation(ch, leader, CHAR_FOLLOW_DISTANCE, true, false, true)) {
        // Standing where the walking leader is about to pass (the player turned back through the
        // party), or where it holds the leader up: it steps aside, out of the leader's way.
        CHAR_SetActionID(ch, kActWalk, nullptr);
    } else {
        Rest(ch);
    }
}

bool CHAR_DecidesAtOnce(CHARACTER* ch) {
    CHARACTER* player = PLAYER_pActivePlayer;
    if (ch == nullptr || player == nullptr || ch == player || ch->nSide != player->nSide ||
        ch->nControl == CHAR_CONTROL_KEYS || GAMESTATE_nState == GAMESTATE_EVENT || (ch->nFlags & kInCombat) != 0 ||
        ActID(ch) != kActStand || (ch->nStateMask & kStandingStates) != 0 || CHAR_HasStatus(ch, kStatusRandomMove)) {
        return false;
    }
    CHARACTER* leader = LeaderOf(ch);
    const bool inABoss = leader != nullptr && CHAR_HasGaugeInABoss(ch);
    const bool crowded =
        leader != nullptr && (inABoss || CHAR_IsCrowdedWithGauges(ch) || InTheWalkingLeadersWay(ch, leader));
    if (!crowded) {
        ch->bCrowdNoticed = 0;
        return false;
    }
    // Drawn inside a boss (one that walked onto it, or a blow that threw it back there), it does
    // not wait for its stand to end, however often it has noticed.
    if (ch->bCrowdNoticed != 0 && !inABoss) return false;
    ch->bCrowdNoticed = 1;
    return true;
}

bool CHAR_FollowAnewOnTheWay(CHARACTER* ch) {
    CHARACTER* player = PLAYER_pActivePlayer;
    if (ch == nullptr || player == nullptr || ch == player || ch->nSide != player->nSide ||
        ch->nControl == CHAR_CONTROL_KEYS || GAMESTATE_nState == GAMESTATE_EVENT || (ch->nFlags & kInCombat) != 0 ||
        ActID(ch) != kActWalk) {
        return false;
    }
    CHARACTER* leader = LeaderOf(ch);
    if (leader == nullptr) return false;
    const bool toAPlace = ch->pTarget == nullptr && !ch->bPathToTarget;
    if ((toAPlace || (ch->pTarget == leader && ch->bPathToTarget)) && StepsOntoTheWalkingLeader(ch, leader)) {
        // It waits where it stands and decides anew at its next turn.
        CHAR_RemovePath(ch);
        CHAR_SetActionID(ch, kActStand, nullptr);
        return true;
    }
    if (toAPlace) {
        // On its way to a place of its own (or wandering): the leader has walked off out of reach,
        // or a boss has come to rest on the way or on the place, so that the walk would end or
        // pass inside the boss's picture.
        if (!CHAR_PathEntersABoss(ch) &&
            (CHAR_IsInReach(ch, leader, CHAR_FOLLOW_DISTANCE + kRestRing) || HasStopped(leader))) {
            return false;
        }
    } else if (ch->pTarget == leader && ch->bPathToTarget) {
        // Walking after the leader, which has stopped meanwhile: a place of its own round it.
        if (CHAR_IsInReach(ch, leader, CHAR_FOLLOW_DISTANCE) || !HasStopped(leader)) return false;
    } else {
        return false;
    }
    CHAR_RemovePath(ch);
    CHAR_SetActionID(ch, kActStand, nullptr);
    CHAR_Follow(ch, leader);
    return true;
}

void CHAR_ProcessAI(CHARACTER* ch) {
    if (ch == nullptr) return;
    const int32_t current = ActID(ch);
    if (current == kActIdleDown || current == kActIdle) {
        if (current == kActIdleDown) CHAR_SetDirection(ch, 0);
        CHAR_SetAction(ch, ch->pAction, nullptr);
        return;
    }
    if (CHAR_HasStatus(ch, kStatusRandomMove)) {
        MoveAtRandom(ch);
        return;
    }
    if ((ch->nStateMask & kStandingStates) != 0) {
        CHAR_SetActionID(ch, kActStand, nullptr);
        return;
    }
    const bool inEvent = GAMESTATE_nState == GAMESTATE_EVENT;
    if (inEvent || (ch->nKind == CHAR_KIND_NPC && ch->nSide == CHAR_SIDE_NEUTRAL)) {
        if (current == kActWalk) {
            CHAR_StartActionNext(ch);
        } else {
            CHAR_SetActionID(ch, kActStand, nullptr);
        }
        return;
    }
    if (ch->pTarget != nullptr && ch->pTarget->nSituation != CHAR_SITUATION_ACTIVE) {
        CHAR_StopCombat(ch);
        return;
    }
    if (RepeatsItself(ch)) return;
    if (ch->nControl == CHAR_CONTROL_KEYS) {
        ProcessKeys(ch);
        return;
    }
    if ((ch->nFlags & kInCombat) != 0) {
        CHAR_ProcessAIOnCombat(ch, false);
        return;
    }
    if (PLAYER_pActivePlayer != nullptr && ch->nSide == PLAYER_pActivePlayer->nSide) {
        CHARACTER* leader = LeaderOf(ch);
        if (leader == nullptr) {
            CHAR_SetSituation(ch, CHAR_SITUATION_VANISHING);
        } else if (inEvent && current == kActStand) {
            CHAR_SetActionID(ch, kActStand, nullptr);
        } else if (current != kActStand && (ch->pTarget != leader || current != kActWalk)) {
            CHAR_StartActionNext(ch);
        } else {
            CHAR_Follow(ch, leader);
        }
        return;
    }
    if (ch->nAIWait > 0) {
        --ch->nAIWait;
        CHAR_Flee(ch, PLAYER_pActivePlayer);
        return;
    }
    CHARACTER* enemy = CHAR_LookAroundEnemy(ch);
    if (enemy == nullptr) {
        CHAR_Wander(ch);
        return;
    }
    HATESYSTEM_Add(ch, enemy, ch->nLevel + kNoticeHate);
    CHAR_ProcessAIOnCombat(ch, true);
}

void CHAR_ProcessAIOnCombat(CHARACTER* ch, bool engaging) {
    if (ch == nullptr) return;
    ACT* act = nullptr;
    if (CHARBOSS_IsBoss(ch)) {
        CHARBOSS_ProcessAIOnCombat(ch, engaging, &act);
    } else if (CHAR_GetSkillUsage(ch) == 1 && !CHAR_HasStatus(ch, kStatusControlled) && !CHAR_HasStatus(ch, kStatusConfused)) {
        for (ACT* a = ch->pActList; a != nullptr && act == nullptr; a = a->pNext) {
            if (CombatActFits(ch, a, engaging)) act = a;
        }
    }
    if (act == nullptr) act = CHAR_GetDefaultAttack(ch);
    if (CHAR_StartActionEx(ch, act, true)) return;
    CHAR_StopCombat(ch);
    if (ch->nSide == CHAR_SIDE_HOSTILE) ch->nAIWait = kFleeTurns;
}

bool CHAR_CanCatchTarget(const CHARACTER* ch, CHARACTER* cand, int32_t mode, int32_t range, int32_t x, int32_t y) {
    if (cand == nullptr || cand->nSituation != CHAR_SITUATION_ACTIVE) return false;
    switch (mode) {
    case 0:
        if (!CHAR_IsHostile(ch, cand) || CHAR_HasStatus(cand, kStatusHidden)) return false;
        break;
    case 1:
        if (!CHAR_IsFriendly(ch, cand) || CHAR_GetDisplayType(cand) == 0) return false;
        break;
    case 2:
        if (cand->nSide == CHAR_SIDE_NEUTRAL) return false;
        break;
    default: break;
    }
    return range < 1 || MAP_GetWaitCoordDistance(x, y, cand->x, cand->y) <= range;
}

int32_t CHAR_MakeTargetList(CHARACTER* ch, CHARACTER* given, int32_t x, int32_t y, int32_t kind, int32_t range,
                            CHARACTER** out, int32_t max) {
    if (ch == nullptr || out == nullptr || max <= 0 || CHARSYSTEM_pPool == nullptr) return 0;
    if (CHARBOSS_IsBoss(ch) &&
        (kind == CHAR_TARGET_ONE || kind == CHAR_TARGET_ENEMIES || kind == CHAR_TARGET_CIRCLE)) {
        const int32_t n = CHARBOSS_MakeTargetList(ch, given, x, y, kind, range, out, max);
        if (n > 0) return n;
    }
    int32_t n = 0;
    switch (kind) {
    case CHAR_TARGET_SELF: out[n++] = ch; break;
    case CHAR_TARGET_AROUND_ONE:
        if (CHAR_SetOneTarget(ch, range)) {
            x = ch->pTarget->x;
            y = ch->pTarget->y;
            range = 3;
        }
        n = AddCandidates(ch, 0, range, x, y, out, n, max);
        break;
    case CHAR_TARGET_ENEMIES: n = AddCandidates(ch, 0, range, x, y, out, n, max); break;
    case CHAR_TARGET_HEAL: out[n++] = CHAR_SelectHealTarget(ch, range); break;
    case CHAR_TARGET_FRIENDS: n = AddCandidates(ch, 1, range, x, y, out, n, max); break;
    case CHAR_TARGET_FREE_ENEMY: n = FreeEnemy(ch, range, x, y, out); break;
    case CHAR_TARGET_ALL: n = AddCandidates(ch, 2, range, x, y, out, n, max); break;
    case CHAR_TARGET_SUMMONS:
        for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE && n < max; ++i) {
            CHARACTER* t = PoolAt(i);
            if (t->nSituation != CHAR_SITUATION_ACTIVE || !CHAR_HasStatus(t, kStatusSummoned)) continue;
            const CHARSTATE* st = CHAR_FindCharState(t, kStatusSummoned);
            if (st != nullptr && st->pLinked == ch) out[n++] = t;
        }
        break;
    case CHAR_TARGET_CIRCLE:
        if (given != nullptr) {
            out[n++] = given;
            break;
        }
        for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE && n < max; ++i) {
            CHARACTER* t = PoolAt(i);
            if (t->nSituation != CHAR_SITUATION_ACTIVE || CHAR_IsFriendly(ch, t)) continue;
            const int64_t dx = static_cast<int64_t>(t->x) - x, dy = static_cast<int64_t>(t->y) - y;
            const int64_t r = static_cast<int64_t>(range) * 8;
            if (dx * dx + dy * dy <= r * r) out[n++] = t;
        }
        break;
    default:
        // Kinds 2 and 8, and any kind outside the table: the given character.
        if (given != nullptr) out[n++] = given;
        break;
    }
    return n;
}

CHARACTER* CHAR_FindPartyTarget(const CHARACTER* ch) {
    if (ch == nullptr || CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* t = PoolAt(i);
        if (t->nSituation == CHAR_SITUATION_ACTIVE && CHAR_IsHostile(ch, t) && PARTY_IsMember(t->pTarget)) return t;
    }
    return nullptr;
}

int32_t CHAR_GetSkillUsage(const CHARACTER* ch) {
    return ch == nullptr ? 0 : static_cast<int32_t>(UTIL_GetBitValue(ch->nAISetting, 3, 0));
}

void CHAR_SetSkillUsage(CHARACTER* ch, int32_t usage) {
    if (ch != nullptr) ch->nAISetting = static_cast<uint8_t>(UTIL_SetBitValue(ch->nAISetting, 3, 0, static_cast<uint32_t>(usage)));
}

int32_t CHAR_GetAutoAttack(const CHARACTER* ch) {
    return ch == nullptr ? 0 : static_cast<int32_t>(UTIL_GetBitValue(ch->nAISetting, 7, 4));
}

void CHAR_SetAutoAttack(CHARACTER* ch, int32_t on) {
    if (ch != nullptr) ch->nAISetting = static_cast<uint8_t>(UTIL_SetBitValue(ch->nAISetting, 7, 4, static_cast<uint32_t>(on)));
}

void CHAR_StopCombat(CHARACTER* ch) {
    if (ch == nullptr) return;
    ch->nFlags = static_cast<uint8_t>(ch->nFlags & ~kInCombat);
    HATESYSTEM_RemoveWho(ch);
    CHAR_SetActionID(ch, kActStand, nullptr);
}

void CHAR_Flee(CHARACTER* ch, CHARACTER* threat) {
    if (ch == nullptr) return;
    if (threat != nullptr) {
        const int32_t dir = UTIL_GetDirection(threat->x, threat->y, ch->x, ch->y);
        if (CHAR_MakeMove(ch, dir, 8)) {
            CHAR_SetDirection(ch, dir);
            CHAR_SetActionID(ch, kActWalk, nullptr);
            return;
        }
    }
    CHAR_SetActionID(ch, kActStand, nullptr);
}

CHARACTER* CHAR_LookAroundEnemy(CHARACTER* ch) {
    if (ch == nullptr || CHARSYSTEM_pPool == nullptr) return nullptr;
    if (ch->nKind == CHAR_KIND_MONSTER) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, ch->nDataID, kMonsterRow);
        if (row != nullptr && (MEM_ReadUint8(row + 27) & kNeverLooks) != 0) return nullptr;
    }
    const int32_t sight = CHAR_GetAttr(ch, CHAR_ATTR_SIGHT);
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        if (CHAR_CanCatchTarget(ch, PoolAt(i), 0, sight, ch->x, ch->y)) return PoolAt(i);
    }
    return nullptr;
}

CHARACTER* CHAR_FindTargetAsAI(CHARACTER* ch) {
    if (ch == nullptr) return nullptr;
    if (CHAR_HasStatus(ch, kStatusProvoked) || CHAR_HasStatus(ch, kStatusConfused)) return CHAR_GetEnemyTarget(ch, nullptr, false);
    CHARACTER* t = nullptr;
    if (CHAR_IsFriendly(ch, PLAYER_pActivePlayer)) {
        if (CHAR_IsHostile(ch, ch->pTarget)) {
            t = ch->pTarget;
        } else if (CHAR_IsHostile(ch, PLAYER_pActivePlayer->pTarget)) {
            t = PLAYER_pActivePlayer->pTarget;
        } else {
            t = CHAR_FindPartyTarget(ch);
        }
    } else {
        t = CHAR_GetHatedTarget(ch, ch->pTarget);
    }
    return CHAR_IsHostile(ch, t) ? t : nullptr;
}

CHARACTER* CHAR_FindNextTarget(CHARACTER* ch, CHARACTER* gaze) {
    if (ch == nullptr || CHARSYSTEM_pPool == nullptr) return nullptr;
    if (gaze == nullptr) return CHAR_FindBestTarget(ch);
    const int32_t reach = CHAR_GetSightReach(ch);
    const int32_t gazeScore = UTIL_GetTargetScore(ch->x, ch->y, gaze->x, gaze->y, ch->nDir, reach);
    CHARACTER* next = nullptr;
    CHARACTER* top = nullptr;
    int32_t nextScore = -1, topScore = -1;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* t = PoolAt(i);
        if (!CHAR_CanCatchTarget(ch, t, 0, reach, ch->x, ch->y)) continue;
        const int32_t score = UTIL_GetTargetScore(ch->x, ch->y, t->x, t->y, ch->nDir, reach);
        if (score > topScore) {
            top = t;
            topScore = score;
        }
        if (t != gaze && score <= gazeScore && score > nextScore) {
            next = t;
            nextScore = score;
        }
    }
    return next != nullptr ? next : top;
}
