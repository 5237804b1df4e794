/*
 * Picks targets for characters by combining status effects, the player's gaze target, the hate
 * table and scans of the 80-record character pool. CHAR_SetOneTarget and CHAR_GetEnemyTarget test
 * provocation before confusion, so a character that is both stays on its target. Both fall back to
 * CHAR_FindBestTarget, which scores every catchable record. CHAR_GetHatedTarget reads
 * HATESYSTEM_pPool entries by slot. Nothing is stored except through CHAR_SetTarget and the
 * clearing of the player's gaze target.
 */
#include "character/s_character_target.h"

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "ui/s_ui_scrolltext.h"
#include "world/s_player.h"

namespace {
constexpr uint32_t kStatusConfused = 5;   // acts on whoever is near, friend or foe
constexpr uint32_t kStatusProvoked = 13;  // held on its target
constexpr int32_t kKindGiven = 8;         // target-list kind: the given character
// Capacity of the stack array handed to CHAR_MakeTargetList, so at most this many candidates are
// drawn from.
constexpr int32_t kListSize = 16;

// The target of a confused character: it keeps its target on a roll of 50 or more out of 1..99;
// without one, or on a lower roll, it takes one of the characters of the given-character list
// around it at random, or keeps what it had when that list is empty.
CHARACTER* ConfusedTarget(CHARACTER* ch) {
    CHARACTER* c = ch->pTarget;
    if (c != nullptr && MATH_GetRandom(1, 99) >= 50) return c;
    CHARACTER* list[kListSize];
    // The current target is passed as the given character, and the search runs from ch's own
    // position within its sight.
    const int32_t n = CHAR_MakeTargetList(ch, ch->pTarget, ch->x, ch->y, kKindGiven, CHAR_GetSight(ch), list, kListSize);
    // n is at least 1 here, so the index range 0..n-1 is never empty.
    if (n > 0) c = list[MATH_GetRandom(0, n - 1)];
    return c;
}

}  // namespace

CHARACTER* CHAR_GetHatedTarget(CHARACTER* ch, CHARACTER* current) {
    // A negative slot means ch holds no reachable entry, and the caller's current target is
    // returned unchanged.
    const int32_t most = HATESYSTEM_GetMaxHateSlot(ch);
    if (most < 0) return current;
    int32_t chosen = most;
    if (current != nullptr) {
        const int32_t own = HATESYSTEM_Find(ch, current);
        // Example: current has 950 hate, so its threshold is 950*110/100 = 1045. A top entry of
        // 1000 keeps current, and one of 1100 takes over. The 64-bit product keeps large hate
        // values from overflowing.
        if (own >= 0 && own != most &&
            static_cast<int64_t>(HATESYSTEM_pPool[most].nHate) < static_cast<int64_t>(HATESYSTEM_pPool[own].nHate) * 110 / 100) {
            chosen = own;
        }
    }
    return HATESYSTEM_pPool[chosen].pTarget;
}

CHARACTER* CHAR_FindBestTarget(CHARACTER* ch) {
    if (ch == nullptr || CHARSYSTEM_pPool == nullptr) return nullptr;
    const int32_t reach = CHAR_GetSightReach(ch);
    CHARACTER* best = nullptr;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* t = &CHARSYSTEM_pPool[i];
        if (!CHAR_CanCatchTarget(ch, t, 0, reach, ch->x, ch->y)) continue;
        const int32_t score = UTIL_GetTargetScore(ch->x, ch->y, t->x, t->y, ch->nDir, reach);
        // Strict comparison means ties keep the earlier record, and a score of 0 is never chosen.
        if (score > bestScore) {
            best = t;
            bestScore = score;
        }
    }
    return best;
}

bool CHAR_SetOneTarget(CHARACTER* ch, int32_t range) {
    if (ch == nullptr) return false;
    CHARACTER* c = nullptr;
    if (CHAR_HasStatus(ch, kStatusProvoked)) {
        c = ch->pTarget;
    } else if (CHAR_HasStatus(ch, kStatusConfused)) {
        c = ConfusedTarget(ch);
    }
    if (c == nullptr && ch == PLAYER_pActivePlayer) {
        // The gaze target is used at most once, because it is cleared even if the range check
        // below then fails.
        c = PLAYER_pGazeTarget;
        PLAYER_pGazeTarget = nullptr;
    }
    if (c == nullptr) c = ch->pTarget != nullptr ? ch->pTarget : CHAR_FindBestTarget(ch);
    if (c == nullptr || CHAR_GetDistance(ch, c) > range) return false;
    // The scrolling target text restarts only when the active player's target actually changes.
    if (ch == PLAYER_pActivePlayer && c != ch->pTarget) {
        SCROLLTEXT_Initialize(&SCROLLTEXT_Target);
        SCROLLTEXT_SetTarget(c);
    }
    CHAR_SetTarget(ch, c);
    return true;
}

CHARACTER* CHAR_GetEnemyTarget(CHARACTER* ch, ACT*, bool useGaze) {
    if (ch == nullptr) return nullptr;
    if (CHAR_HasStatus(ch, kStatusProvoked)) return ch->pTarget;
    if (CHAR_HasStatus(ch, kStatusConfused)) return ConfusedTarget(ch);
    // Characters not steered by keys choose differently. Allies of the active player prefer their
    // own hostile target, then the player's, then the party's. Everyone else follows hate, with
    // its current target kept only if it is hostile.
    if (ch->nControl != CHAR_CONTROL_KEYS) {
        if (CHAR_IsFriendly(ch, PLAYER_pActivePlayer)) {
            if (CHAR_IsHostile(ch, ch->pTarget)) return ch->pTarget;
            if (CHAR_IsHostile(ch, PLAYER_pActivePlayer->pTarget)) return PLAYER_pActivePlayer->pTarget;
            return CHAR_FindPartyTarget(ch);
        }
        return CHAR_GetHatedTarget(ch, CHAR_IsHostile(ch, ch->pTarget) ? ch->pTarget : nullptr);
    }
    CHARACTER* t = useGaze ? PLAYER_pGazeTarget : ch->pTarget;
    // A keyboard-controlled character with no hostile gaze or target falls back to the best-scored
    // enemy.
    if (t == nullptr || !CHAR_IsHostile(ch, t)) t = CHAR_FindBestTarget(ch);
    return t;
}

CHARACTER* CHAR_FindAttackCharacter(const CHARACTER* ch) {
    if (ch == nullptr || CHARSYSTEM_pPool == nullptr) return nullptr;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* t = &CHARSYSTEM_pPool[i];
        if (t->nSituation != CHAR_SITUATION_ACTIVE || t->pTarget != ch) continue;
        // Neutral records, records on ch's side and records with no act are skipped.
        if (t->nSide == CHAR_SIDE_NEUTRAL || t->nSide == ch->nSide || t->pAction == nullptr) continue;
        if (t->pAction == CHAR_GetDefaultAttack(t) || ACTDATA_IsSkill(t->pAction->nID)) return t;
    }
    return nullptr;
}

CHARACTER* CHAR_SelectHealTarget(CHARACTER* ch, int32_t range) {
    if (ch == nullptr || CHARSYSTEM_pPool == nullptr) return ch;
    CHARACTER* best = ch;
    // Starting at 100 means only a friend below full life replaces ch, and ties keep the earlier
    // record.
    int64_t bestValue = 100;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* t = &CHARSYSTEM_pPool[i];
        if (t->nSituation != CHAR_SITUATION_ACTIVE || !CHAR_IsFriendly(ch, t)) continue;
        if (CHAR_GetDistance(ch, t) > range || CHAR_GetDisplayType(t) == 0) continue;
        const int64_t most = CHAR_GetAttr(t, CHAR_ATTR_MAX_LIFE);
        // Example: 300 life of 1000 gives 30. A zero maximum counts as 0 %, so such a record is
        // preferred.
        const int64_t value = most == 0 ? 0 : 100 * static_cast<int64_t>(t->nLife) / most;
        if (value < bestValue) {
            best = t;
            bestValue = value;
        }
    }
    return best;
}
