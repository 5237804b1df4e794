// Least form until this module lands, with the money of a kill.
#include "character/s_monster.h"

#include <algorithm>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "world/s_item.h"

namespace {
constexpr int32_t kMoneyFormula = 16;  // EXPRESSBASE row: base money of a kill, a = the level
}  // namespace

void MONSYSTEM_Create() {}

int32_t MONSYSTEM_GetMoney(CHARACTER* ch) {
    if (ch == nullptr) return 1;
    const int32_t values[1] = {ch->nLevel};
    const int64_t base = EXPRESSBASE_Calculate(kMoneyFormula, values, 1);
    const int64_t money = base * MATH_GetRandom(50, 100) / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(money, 1, INT32_MAX));
}

int32_t MONSYSTEM_GetQuestItemDropRate(int32_t monster, int32_t item) {
    for (int32_t r = 0; r < static_cast<int32_t>(QUESTDROPBASE_nRecordCount); ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTDROPBASE, r, 5);
        if (row == nullptr) return 0;
        if (static_cast<int32_t>(MEM_ReadUint16(row)) == monster && static_cast<int32_t>(MEM_ReadUint16(row + 2)) == item) {
            return static_cast<int32_t>(MEM_ReadUint8(row + 4));
        }
    }
    return 0;
}
