// The map's palettes and palette groups, read entry by entry from an open sprite-pack file.
//
// Palette-group entry: u16 count (0 is refused), then that many u16 ids.
#pragma once
#include <cstdint>

#include "graphics/i_snapal.h"

// A map palette has the layout of a pack palette.
typedef SNAPAL PALETTE;

struct PALETTEGROUP {
    uint16_t nCount;   // number of ids
    uint16_t* pID;     // the ids; owned by the record
};

// Count 0, no colours.
void PALETTE_Initialize(PALETTE* palette);
// Reads entry id of the open pack file and converts its colours; 1, or 0 (nothing kept).
int32_t PALETTE_Load(PALETTE* palette, intptr_t file, int32_t id);
// Frees the colours, then PALETTE_Initialize.
void PALETTE_Destroy(PALETTE* palette);
// Reads entry id of the open pack file and copies its ids; 1, or 0 for a count of 0, an entry
// too short for its ids or a failed read or allocation.
int32_t PALETTEGROUP_Load(PALETTEGROUP* group, intptr_t file, int32_t id);
// 1 when the group lists id, else 0.
int32_t PALETTEGROUP_IsInclude(const PALETTEGROUP* group, int32_t id);
