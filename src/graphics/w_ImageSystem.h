// Image units and piece-table images.
//
// Image units: the 17 atlases of the textured user interface, each loaded on demand into one
// texture, with the location tables of w_Graphic_Info.h naming their parts. Piece-table images:
// an atlas with a piece file beside it in the bundle (the image's name followed by "i") listing
// its parts as 12-byte pieces: u16 sx, sy, w, h and i16 ox, oy, little-endian.
#pragma once
#include <cstdint>

#include "graphics/w_Graphic_Info.h"

class SGL_Texture;

// Number of image units.
enum { IMGSYS_UNIT_COUNT = 17 };

// The texture of each unit; null while the unit is not loaded.
extern SGL_Texture* gImgUI[IMGSYS_UNIT_COUNT];

// A piece-table image: its texture and its piece-file block.
struct GRPIIMAGE {
    SGL_Texture* pTexture;  // the atlas texture; null when not loaded
    uint32_t nCount;        // number of pieces
    uint8_t* pPieces;       // the first piece, 6 bytes into the piece-file block; null when not loaded
};

// ---- Image units (0 to 16; any other unit is ignored or answers null) ----

// Loads the unit's atlas unless it is loaded; a failed load leaves the unit null and, with a
// device to load it on, stops the game on the loading error screen naming the file.
void IMGSYS_UnitLoad(int32_t unit);
// Whether the unit's bundle file is there and decodes whole (no texture is made).
bool IMGSYS_UnitFileWhole(int32_t unit);
// Releases the unit's texture, if loaded.
void IMGSYS_UnitUnload(int32_t unit);
// Releases all 17 units.
void IMGSYS_UnLoad();
// Loads or releases the front-end set: units 7, 8, 2, 1, 6.
void IMGSYS_ExternalLoad();
void IMGSYS_ExternalUnload();
// Loads or releases the in-game set: units 8, 0, 1, 2, 3, 4, 5, 6, 15, 16.
void IMGSYS_InternalLoad();
void IMGSYS_InternalUnload();
// The unit's texture; null when not loaded.
SGL_Texture* IMGSYS_GetGroup(int32_t unit);
// The location record of a part of a loaded unit; null when the unit is not loaded, for the item
// icon units 4 and 5 (a grid of 32 x 32 icons, 15 a row at a 33-pixel pitch) and for an index
// outside the unit's table.
const IMGLOC* IMGSYS_GetLoc(int32_t unit, int32_t index);

// ---- Piece-table images ----

// Clears the record's texture, count and pieces.
void GRPI_InitImage(GRPIIMAGE* image);
// Loads the image of the bundle file and its piece file into the record: 1, or 0 with the record
// cleared and nothing kept when either cannot be loaded or the name is longer than 30 characters.
int32_t GRPI_LoadImage(GRPIIMAGE* image, const char* name);
// Reads a piece file into a pool block: the count and the first piece; 1, or 0 when the resource
// cannot be loaded or holds fewer pieces than its count says.
int32_t GRPI_LoadInfo(const char* name, uint32_t* count, uint8_t** pieces);
// Releases the record's texture and piece-file block and clears it; null is ignored.
void GRPI_UnloadImage(GRPIIMAGE* image);
// The index-th piece (12 bytes, read with the byte readers); null for a null record, no pieces or
// an index outside 0 to count - 1.
const uint8_t* GRPI_GetPieceInfo(const GRPIIMAGE* image, int32_t index);
// Draws a piece with anchor 0, mode 1 and transparency 0.
void GRPI_Draw(const GRPIIMAGE* image, int32_t index, int32_t x, int32_t y);
// Draws a piece like an image-unit part (GRPX_DrawPartEx); nothing for an index out of range.
void GRPI_DrawEx(const GRPIIMAGE* image, int32_t index, int32_t x, int32_t y, int32_t anchor, int32_t mode,
                 int32_t transparency);
// Draws a piece mirrored (axis 0 left to right, any other top to bottom); nothing out of range.
void GRPI_DrawFlip(const GRPIIMAGE* image, int32_t index, int32_t x, int32_t y, int32_t anchor, int32_t mode,
                   int32_t transparency, int32_t axis);
