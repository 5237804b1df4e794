#include "character/s_character_ai.h"

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_skill.h"
#include "character/s_character_system.h"
#include "character/s_path.h"
#include "engine/i_key.h"
#include "engine/i_math.h"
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
constexpr uint8_t kInCombat = 0x04;
constexpr int32_t kEventState = 13;
constexpr int32_t kWalkChance = 30, kTurnChance = 50, kOnlyTurnChance = 30;  // rolls of 0..100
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

// Least form until the AI lands: the gaze target stays as it is.
CHARACTER* CHAR_FindNextTarget(CHARACTER* ch, CHARACTER* gaze) {
    host::trace("CHAR_FindNextTarget", ch != nullptr, gaze != nullptr);
    return gaze;
}

// Least form: ch for kind 1, the given character for kinds 2 and 8, the active hostile characters
// within range of the point for kind 3; nothing for the other kinds.
int32_t CHAR_MakeTargetList(CHARACTER* ch, CHARACTER* given, int32_t x, int32_t y, int32_t kind, int32_t range,
                            CHARACTER** out, int32_t max) {
    int32_t count = 0;
    if (ch == nullptr || out == nullptr || max < 1) return 0;
    switch (kind) {
    case 1: out[count++] = ch; break;
    case 2:
    case 8:
        if (given != nullptr) out[count++] = given;
        break;
    case kCandidateEnemies:
        for (int32_t i = 0; CHARSYSTEM_pPool != nullptr && i < CHARSYSTEM_POOL_SIZE && count < max; ++i) {
            CHARACTER* c = &CHARSYSTEM_pPool[i];
            if (c->nSituation != CHAR_SITUATION_ACTIVE || !CHAR_IsHostile(ch, c)) continue;
            if (range >= 1 && MAP_GetWaitCoordDistance(x, y, c->x, c->y) > range) continue;
            out[count++] = c;
        }
        break;
    default: break;
    }
    return count;
}

