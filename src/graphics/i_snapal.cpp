/*
 * Builds palette records from pack entries. The raw colours go to GRP_procConvertPalette, which
 * writes GRP_nBPP bytes per colour into a new block. Create fails until that converter and the
 * pixel size are set, and Destroy frees the block and reinitialises the record.
 */
#include "graphics/i_snapal.h"

#include "engine/i_mem.h"
#include "graphics/i_graphic.h"

void SNAPAL_Initialize(SNAPAL* palette) {
    if (palette == nullptr) return;
    palette->nCount = 0;
    palette->nTransparent = 0;
    palette->pColor = nullptr;
}

int32_t SNAPAL_Create(SNAPAL* palette, const uint8_t* data, uint32_t size) {
    if (palette == nullptr || data == nullptr || size < 1) return 0;
    if (GRP_procConvertPalette == nullptr || GRP_nBPP == 0) return 0;
    const uint32_t stored = MEM_ReadUint8(data);
    if (stored == 0) return 0;
    const uint32_t n = stored + 1;
    // A stored 255 means 256 colours, which need 1 + 512 bytes; the sum is taken in 64 bits.
    if (1 + 2ull * n > size) return 0;
    uint8_t* colors = static_cast<uint8_t*>(MEM_Malloc(n * GRP_nBPP));
    if (colors == nullptr) return 0;
    GRP_procConvertPalette(colors, data + 1, n);
    palette->nCount = static_cast<uint16_t>(n);
    palette->nTransparent = 0;
    palette->pColor = colors;
    return 1;
}

void SNAPAL_Destroy(SNAPAL* palette) {
    if (palette == nullptr) return;
    if (palette->pColor != nullptr) MEM_Free(palette->pColor);
    SNAPAL_Initialize(palette);
}
