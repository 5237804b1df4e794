#include "character/s_character_ai.h"

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_boss.h"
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
#include "host/host_trace.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {
constexpr int32_t kActStand = 0, kActWalk = 1;
constexpr int32_t kCandidateEnemies = 3;  // target kind: the enemies around a point
constexpr int32_t kSelectKey = 4;         // the select key's place in the key layout
constexpr int32_t kFollowDistance = 4;
constexpr int32_t kEventState = 13;
constexpr int32_t kWalkChance = 30, kTurnChance = 50, kOnlyTurnChance = 30;  // rolls of 0..100
constexpr uint32_t kStatusConfused = 5;     // acts on whoever is near
constexpr uint32_t kStatusHidden = 6;       // out of enemies' reach
constexpr uint32_t kStatusControlled = 11;  // a monster under a hero's control
constexpr uint32_t kStatusSummoned = 12;    // a summoned monster
constexpr uint32_t kStatusProvoked = 13;    // held on its target
constexpr uint8_t kInCombat = 0x04;         // flag bit of a character that fights
constexpr int32_t kMonsterRow = 28;
constexpr uint32_t kNeverLooks = 0x01;      // MONDATABASE +27: never looks for enemies

bool HasStatus(const CHARACTER* ch, uint32_t bit) { return ((ch->nStateMask >> bit) & 1u) != 0; }

CHARACTER* PoolAt(int32_t i) { return &CHARSYSTEM_pPool[i]; }

// Appends every candidate of a mode around (x, y); the new count.
int32_t AddCandidates(const CHARACTER* ch, int32_t mode, int32_t range, int32_t x, int32_t y, CHARACTER** out,
                      int32_t n, int32_t max) {
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE && n < max; ++i) {
        if (CHAR_CanCatchTarget(ch, PoolAt(i), mode, range, x, y)) out[n++] = PoolAt(i);
    }
    return n;
}

bool Uncontrolled(const CHARACTER* t) { return !HasStatus(t, kStatusControlled) && !HasStatus(t, kStatusSummoned); }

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

void CHAR_Wander(CHARACTER* ch) {
    if (ch == nullptr) return;
    int32_t dir = ch->nDir;
    const bool standing = ch->pAction != nullptr && ch->pAction->nID == kActStand;
    if (!CHAR_IsNoMove(ch) && standing) {
        if (MATH_GetRandom(0, 100) < kWalkChance) {
            if (MATH_GetRandom(0, 100) < kTurnChance) dir = (dir + 1) % 4;
            CHAR_SetDirection(ch, dir);
            if (CHAR_MakeMove(ch, dir, 8 * UTIL_PlayDice(1, 4, 2))) {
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

// Least form until the AI lands: the leader's fight is joined, the leader followed, else the
// character stands.
void CHAR_Follow(CHARACTER* ch, CHARACTER* leader) {
    if (ch == nullptr || leader == nullptr) return;
    if ((leader->nFlags & kInCombat) != 0 && CHAR_IsHostile(leader, leader->pTarget)) {
        CHAR_BeginAction(ch, ch->pDefaultAttack, leader->pTarget);
        return;
    }
    if (CHAR_GetDistance(ch, leader) > kFollowDistance && CHAR_SearchPathAsTarget(ch, leader, kFollowDistance)) {
        CHAR_SetActionID(ch, kActWalk, leader);
        return;
    }
    CHAR_SetActionID(ch, kActStand, nullptr);
}

// Least form until the AI lands: in events and for neutral NPCs the character stands; the
// key-controlled character consumes the play key left to it (select picks up or attacks) and
// otherwise starts its next act; a hostile character under AI control wanders; a party member
// under AI control follows the active player once its act is done; every other character starts
// its next act or stands.
void CHAR_ProcessAI(CHARACTER* ch) {
    if (ch == nullptr) return;
    if (GAMESTATE_nState == kEventState || (ch->nKind == CHAR_KIND_NPC && ch->nSide == CHAR_SIDE_NEUTRAL)) {
        CHAR_SetActionID(ch, kActStand, nullptr);
        return;
    }
    if (ch->nControl == CHAR_CONTROL_KEYS) {
        if (PLAYKEY_bPressed & 1) {
            const int32_t key = PLAYKEY_nCode;
            host::trace("CHAR_ProcessAI", key);
            PLAYKEY_bPressed = 0;
            // Select picks up what lies in reach, or else attacks.
            if (key == KEYSET_nData[kSelectKey]) {
                if (CHAR_PickItemAll(ch)) {
                    CHAR_SetActionID(ch, kActStand, nullptr);
                } else {
                    CHAR_StartActionEx(ch, CHAR_GetDefaultAttack(ch), true);
                }
                return;
            }
        }
        CHAR_StartActionNext(ch);
        return;
    }
    if (ch->nControl == CHAR_CONTROL_AI && ch->nSide == CHAR_SIDE_HOSTILE) {
        CHAR_Wander(ch);
        return;
    }
    CHARACTER* leader = PLAYER_pActivePlayer;
    if (ch->nControl == CHAR_CONTROL_AI && ch->nSide == CHAR_SIDE_PLAYER && PARTY_IsMember(ch) && leader != nullptr &&
        ch != leader) {
        const int32_t act = ch->pAction != nullptr ? ch->pAction->nID : kActStand;
        if (act == kActStand || (act == kActWalk && ch->pTarget == leader)) {
            CHAR_Follow(ch, leader);
            return;
        }
    }
    CHAR_StartActionNext(ch);
}


bool CHAR_CanCatchTarget(const CHARACTER* ch, CHARACTER* cand, int32_t mode, int32_t range, int32_t x, int32_t y) {
    if (cand == nullptr || cand->nSituation != CHAR_SITUATION_ACTIVE) return false;
    switch (mode) {
    case 0:
        if (!CHAR_IsHostile(ch, cand) || HasStatus(cand, kStatusHidden)) return false;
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
            if (t->nSituation != CHAR_SITUATION_ACTIVE || !HasStatus(t, kStatusSummoned)) continue;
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
    if (HasStatus(ch, kStatusProvoked) || HasStatus(ch, kStatusConfused)) return CHAR_GetEnemyTarget(ch, nullptr, false);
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
    const int32_t reach = CHAR_GetSight(ch) * 8;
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
