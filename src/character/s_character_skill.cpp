// Least form until this module lands: quick-slot keys are recognised and recorded; an act aimed
// at the given character is begun on the character's target (or, when a target may be looked for,
// the nearest enemy in sight), other acts start on the current target.
#include "character/s_character_skill.h"

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "host/host_trace.h"
#include "world/s_mapview.h"

namespace {
constexpr int32_t kFirstShortcutKey = 5, kShortcutKeys = 6;
constexpr int32_t kStandAct = 0;
constexpr int32_t kTargetGiven = 2;  // target kind of acts aimed at one character
constexpr int32_t kFramesPerUnit = 15;

bool IsActive(const CHARACTER* ch) { return ch != nullptr && ch->nSituation == CHAR_SITUATION_ACTIVE; }

// The nearest active enemy of ch within its sight, in 8-pixel steps; null when none.
CHARACTER* NearestEnemy(CHARACTER* ch) {
    CHARACTER* best = nullptr;
    int32_t bestDistance = 0;
    const int32_t sight = CHAR_GetSight(ch);
    for (int32_t i = 0; CHARSYSTEM_pPool != nullptr && i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* c = &CHARSYSTEM_pPool[i];
        if (!IsActive(c) || !CHAR_IsHostile(ch, c)) continue;
        const int32_t d = MAP_GetWaitCoordDistance(ch->x, ch->y, c->x, c->y);
        if (d > sight || (best != nullptr && d >= bestDistance)) continue;
        best = c;
        bestDistance = d;
    }
    return best;
}
}  // namespace

bool CHAR_ProcessShortcut(CHARACTER* ch, int32_t key) {
    for (int32_t column = 0; column < kShortcutKeys; ++column) {
        if (KEYSET_nData[kFirstShortcutKey + column] != key) continue;
        host::trace("CHAR_ProcessShortcut", ch != nullptr, column);
        return true;
    }
    return false;
}

bool CHAR_StartActionNext(CHARACTER* ch) {
    if (ch == nullptr) return false;
    if (ch->pNextAction == nullptr) {
        CHAR_SetActionID(ch, kStandAct, nullptr);
        return false;
    }
    ACT* next = ch->pNextAction;
    // A skill still cooling down gives way to the default attack.
    const uint8_t* row = ACTDATA_GetRow(next->nID, 11);
    if (row != nullptr && (MEM_ReadUint8(row + 10) & 1u) != 0 && next->nCoolEnd > g_nGlobalCoolTimeCount) {
        next = CHAR_GetDefaultAttack(ch);
    }
    return CHAR_StartActionEx(ch, next, false);
}

bool CHAR_StartActionEx(CHARACTER* ch, ACT* act, bool search) {
    if (ch == nullptr || act == nullptr) return false;
    ch->bApproach = 0;
    const uint8_t* row = ACTDATA_GetRow(act->nID, 3);
    if (row == nullptr || MEM_ReadUint8(row + 2) != kTargetGiven) {
        CHAR_SetAction(ch, act, ch->pTarget);
        return true;
    }
    CHARACTER* target = IsActive(ch->pTarget) ? ch->pTarget : nullptr;
    if (target == nullptr && search) target = NearestEnemy(ch);
    if (target == nullptr) {
        CHAR_SetActionID(ch, kStandAct, nullptr);
        return false;
    }
    return CHAR_BeginAction(ch, act, target);
}

int32_t CHAR_GetActionCoolTime(CHARACTER*, const ACT* act) {
    if (act == nullptr) return 0;
    const uint8_t* row = ACTDATA_GetRow(act->nID, 16);
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint16(row + 14)) * kFramesPerUnit : 0;
}

bool CHAR_StartActionID(CHARACTER* ch, int32_t id) {
    host::trace("CHAR_StartActionID", ch != nullptr, id);
    if (ch == nullptr) return false;
    ch->bApproach = 0;
    CHAR_SetAction(ch, CHAR_FindAction(ch, id), ch->pTarget);
    return true;
}

bool CHAR_IsSkillOn(const CHARACTER* ch) {
    if (ch == nullptr || ch->pAction == nullptr) return false;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ACTDATABASE, ch->pAction->nID, 11);
    return row != nullptr && (row[10] & 1) != 0;
}
