// Least form until this module lands.
#include "world/s_mixture.h"

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"

namespace {
constexpr int32_t kMixtureSize = 25;  // bytes up to the target count
constexpr int32_t kTargetOffset = 22;

// Offset of the data id of a stuff index in the row; -1 outside 0 to 4.
int32_t StuffOffset(const uint8_t* row, int32_t index) {
    const bool special = MEM_ReadInt16(row + kTargetOffset) >= 0;
    if (special) {
        if (index == 0) return kTargetOffset;
        --index;
    }
    return index >= 0 && index < 4 ? 10 + 3 * index : -1;
}
}  // namespace

void MIXSYSTEM_Create() {}
void MIXSYSTEM_Initialize() {}

int32_t MIXSYSTEM_GetStuffItem(int32_t recipe, int32_t index) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MIXTUREBASE, recipe, kMixtureSize);
    const int32_t at = row != nullptr ? StuffOffset(row, index) : -1;
    return at < 0 ? -1 : MEM_ReadInt16(row + at);
}

int32_t MIXSYSTEM_GetStuffCount(int32_t recipe, int32_t index) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_MIXTUREBASE, recipe, kMixtureSize);
    const int32_t at = row != nullptr ? StuffOffset(row, index) : -1;
    return at < 0 ? 0 : static_cast<int32_t>(MEM_ReadUint8(row + at + 2));
}
