// Palette records of the sprite packs: colours converted to the frame-buffer format.
//
// Entry: u8 colour count - 1 (a stored 0 is refused, so 2 to 256 colours), then the colours as
// little-endian RGB565.
#pragma once
#include <cstdint>

struct SNAPAL {
    uint16_t nCount;        // number of colours
    uint16_t nTransparent;  // transparent index, 0 unless set by the owner
    uint8_t* pColor;        // the colours, GRP_nBPP bytes each; owned by the record
};

// Count 0, transparent index 0, no colours; nothing for a null palette.
void SNAPAL_Initialize(SNAPAL* palette);
// Converts the colours of an entry of size bytes; 1, or 0 for a stored count of 0, an entry
// too short for its colours or a failed allocation.
int32_t SNAPAL_Create(SNAPAL* palette, const uint8_t* data, uint32_t size);
// Frees the colours, then SNAPAL_Initialize.
void SNAPAL_Destroy(SNAPAL* palette);
