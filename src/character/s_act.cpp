// Least form until this module lands.
#include "character/s_act.h"

#include "character/s_character_attr.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_calculator.h"
#include "host/host_trace.h"
#include "character/s_character.h"

void ACTPOOL_FreeList(ACT* head) { host::trace("ACTPOOL_FreeList", head != nullptr); }
void ACTSYSTEM_Create() {}
void ACTPOOL_Initialize() {}
void ACTTRANSSYSTEM_Initialize() {}

// Least form until this module lands.
const uint8_t* ACTDATA_GetActUnit(const uint8_t* act, int32_t i) {
    if (act == nullptr || i < 0 || i >= static_cast<int32_t>(MEM_ReadUint8(act + 18))) return nullptr;
    return EXCELDATA_GetRowSized(EXCELDATA_ACTUNITBASE, static_cast<int32_t>(MEM_ReadUint16(act + 16)) + i, 10);
}

// Least form until this module lands.
int32_t CHAR_GetDefaultMagicDamage(CHARACTER* ch) {
    const int64_t mean =
        (static_cast<int64_t>(CHAR_GetAttr(ch, CHAR_ATTR_MIN_DAMAGE)) + CHAR_GetAttr(ch, CHAR_ATTR_MAX_DAMAGE)) / 2;
    return static_cast<int32_t>(static_cast<uint32_t>(CHAR_GetAttr(ch, 13)) + static_cast<uint32_t>(mean));
}

namespace {
constexpr int32_t kActRowSize = 23;        // ACTDATABASE bytes read here (+22 the training row)
constexpr int32_t kSkillTrainSize = 9;     // SKILLTRAINBASE bytes 0 to 8

// The SKILLTRAINBASE row of an act row; null when it names none.
const uint8_t* TrainRow(const uint8_t* act) {
    if (act == nullptr) return nullptr;
    const int32_t row = MEM_ReadInt8(act + 22);
    return row < 0 ? nullptr : EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, row, kSkillTrainSize);
}
}  // namespace

// Least form until this module lands.
int32_t ACTDATA_GetMana(const uint8_t* act, int32_t level) {
    if (act == nullptr || level <= 0) return 0;
    const uint8_t* train = TrainRow(act);
    const int32_t values[2] = {level, train != nullptr ? static_cast<int32_t>(MEM_ReadUint8(train + 4)) : 1};
    return CAL_Calculate(MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(act + 12))), values, 2);
}

// Least form until this module lands.
int32_t ACTSYSTEM_FindDescID(int32_t act) {
    for (int32_t r = 0; r < SKILLDESCBASE_nRecordCount; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_SKILLDESCBASE, r, 1);
        if (row != nullptr && static_cast<int32_t>(MEM_ReadUint8(row)) == act) return r;
    }
    return -1;
}

// Least form until this module lands: acts 4 and 5 are not learned on demand.
ACT* CHAR_FindAction(CHARACTER* ch, int32_t id) {
    if (ch == nullptr) return nullptr;
    for (ACT* act = ch->pActList; act != nullptr; act = act->pNext) {
        if (act->nID == id) return act;
    }
    return nullptr;
}

// Least form until this module lands.
int32_t CHAR_GetNeededLevelForSkill(CHARACTER*, int32_t act, int32_t level) {
    const uint8_t* train = TrainRow(EXCELDATA_GetRowSized(EXCELDATA_ACTDATABASE, act, kActRowSize));
    if (train == nullptr) return 0;
    return static_cast<int32_t>(MEM_ReadUint8(train + 4)) + (level - 1) * static_cast<int32_t>(MEM_ReadUint8(train + 7));
}
