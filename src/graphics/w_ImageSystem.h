// Image units and piece-table images.
#pragma once
#include <cstdint>

// A piece-table image: its texture and its piece-file block.
struct GRPIIMAGE {
    void* pTexture;     // the atlas texture; null when not loaded
    uint32_t nCount;    // number of pieces
    uint8_t* pPieces;   // the first piece, 6 bytes into the piece-file block; null when not loaded
};
// Loads the unit's atlas unless it is loaded.
void IMGSYS_UnitLoad(int32_t unit);
// Releases the image's texture and pieces and clears the record; null is ignored.
void GRPI_UnloadImage(GRPIIMAGE* image);
