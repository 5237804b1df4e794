/*
 * Loads map palettes and palette groups by reading one entry from an open pack file through
 * SNASYS_LoadData. A palette entry's bytes go to SNAPAL_Create, which converts the colours; a
 * group entry's u16 ids are copied into a new array. Both loaders free the read block before
 * returning, so only the converted colours or the id array stay owned by the record.
 */
#include "graphics/i_palette.h"

#include "engine/i_mem.h"
#include "graphics/i_snasys.h"

void PALETTE_Initialize(PALETTE* palette) {
    if (palette == nullptr) return;
    palette->nCount = 0;
    palette->pColor = nullptr;
}

int32_t PALETTE_Load(PALETTE* palette, intptr_t file, int32_t id) {
    if (palette == nullptr) return 0;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!SNASYS_LoadData(file, SNASYS_KIND_PALETTE, id, &data, &size)) return 0;
    const int32_t result = SNAPAL_Create(palette, data, size);
    MEM_Free(data);
    return result;
}

void PALETTE_Destroy(PALETTE* palette) {
    if (palette == nullptr) return;
    if (palette->pColor != nullptr) MEM_Free(palette->pColor);
    PALETTE_Initialize(palette);
}

int32_t PALETTEGROUP_Load(PALETTEGROUP* group, intptr_t file, int32_t id) {
    if (group == nullptr) return 0;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!SNASYS_LoadData(file, SNASYS_KIND_PALETTEGROUP, id, &data, &size)) return 0;
    int32_t result = 0;
    // An entry shorter than 2 bytes gives count 0, which the next test refuses. Example: count 3
    // needs 2 + 6 = 8 bytes, and the sum is taken in 64 bits so it cannot wrap.
    const uint32_t count = size >= 2 ? MEM_ReadUint16(data) : 0;
    if (count > 0 && 2 + 2ull * count <= size) {
        uint16_t* ids = static_cast<uint16_t*>(MEM_Malloc(2 * count));
        if (ids != nullptr) {
            const uint8_t* cursor = data + 2;
            for (uint32_t i = 0; i < count; ++i) ids[i] = static_cast<uint16_t>(MEM_ReadUint16_S(&cursor));
            group->nCount = static_cast<uint16_t>(count);
            group->pID = ids;
            result = 1;
        }
    }
    MEM_Free(data);
    return result;
}

int32_t PALETTEGROUP_IsInclude(const PALETTEGROUP* group, int32_t id) {
    if (group == nullptr || group->pID == nullptr) return 0;
    for (uint32_t i = 0; i < group->nCount; ++i) {
        // The ids are u16 values, so an id below 0 or above 65535 never matches.
        if (group->pID[i] == id) return 1;
    }
    return 0;
}
