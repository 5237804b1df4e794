// Least form until this module lands.
#include "engine/i_exceldata.h"

uint8_t* MAPINFOBASE_pData = nullptr;
uint16_t MAPINFOBASE_nRecordCount = 0;
uint8_t MAPINFOBASE_nRecordSize = 0;
const uint8_t* MAPINFOBASE_GetRow(int32_t row) {
    if (MAPINFOBASE_pData == nullptr || row < 0 || row >= MAPINFOBASE_nRecordCount) return nullptr;
    return MAPINFOBASE_pData + static_cast<uint32_t>(row) * MAPINFOBASE_nRecordSize;
}
