// Least form until this module lands: quick-slot keys are recognised and recorded, acts start on
// the character's current target.
#include "character/s_character_skill.h"

#include "character/s_act.h"
#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "host/host_trace.h"

namespace {
constexpr int32_t kFirstShortcutKey = 5, kShortcutKeys = 6;
constexpr int32_t kStandAct = 0;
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
    ch->bApproach = 0;
    CHAR_SetAction(ch, ch->pNextAction, ch->pTarget);
    return true;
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
