// An entry of the skill panel as the seal and skill pages fill it.
#pragma once
#include <cstdint>

struct SKILLINFO {
    uint16_t nFlags;  // open, learned, may be raised...
    uint16_t nActID;  // ACTDATABASE row
    uint8_t nLevel;   // level learned
    uint8_t nValue;   // the learned act's AI use setting
};

// Clears all four fields; null is ignored.
void SKILLINFO_Initialize(SKILLINFO* entry);
