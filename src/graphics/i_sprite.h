// Sprites: small palette images decoded from one sprite-pack entry, kept packed at 1, 2, 4 or 8
// bits per pixel, and the blitters that unpack them into the software frame buffer under the
// clip rectangle, the blend filters and the colour tones.
//
// Entry: u8 flags (bit 0 indexed, bit 1 shared palette, bit 7 colour key), u8 width, u8 height,
// i16 origin x, i16 origin y, u8 palette entries - 1, then (indexed with its own palette) the
// RGB565 palette, then the pixel data: rows top to bottom, each starting on a byte boundary,
// the first pixel of a byte in its most significant bits.
#pragma once
#include <cstdint>

struct SNAPAL;

struct SPRITE {
    uint16_t nWidth;        // width in pixels
    uint16_t nHeight;       // height in pixels
    int16_t nOriginX;       // the point of the image placed at the drawing position
    int16_t nOriginY;
    uint8_t nFlag;          // flags of the entry
    uint8_t nPaletteSize;   // palette entries; 0 means 256
    uint8_t nTransparent;   // palette index never drawn; 255 when none is transparent
    uint8_t bOwnPalette;    // 1 when pOwnPalette belongs to this sprite and is freed with it
    uint8_t* pPalette;      // colours used for drawing (GRP_nBPP bytes each)
    uint8_t* pOwnPalette;   // the sprite's own or assigned palette; restored by SPR_ResetPalette
    uint8_t* pData;         // packed pixel data (indexed) or converted pixels (direct colour)
    // Bookkeeping that keeps every blit inside its arrays.
    uint32_t nDataSize;     // bytes at pData
    uint16_t nColorCount;   // colours that pPalette holds
    uint16_t nOwnColorCount;// colours that pOwnPalette holds
    uint8_t nBits;          // bits per pixel of the packed data, fixed by the entry (0: direct colour)
    int16_t nTopIndex;      // highest palette index the pixels use, -1 for none
    int16_t nNextIndex;     // highest index used below nTopIndex, -1 for none
};

enum {
    SPR_FLAG_INDEXED = 0x01,     // palette pixels
    SPR_FLAG_SHARED = 0x02,      // the entry holds no palette; one is assigned later
    SPR_FLAG_COLORKEY = 0x80,    // a palette index is transparent
    SPR_HEADER_SIZE = 8,         // bytes before the palette or pixels
    SPR_NO_TRANSPARENT = 255,    // transparent index of a sprite without one
};

// Clears size, origin, palette size and the three pointers; sets owns palette.
void SPR_Initialize(SPRITE* sprite);
// Parses an entry into the record; 1, or 0 (the record is then destroyed).
int32_t SPR_Create(SPRITE* sprite, const uint8_t* data, uint32_t size);
// Frees the own palette when owned and the pixel data, then SPR_Initialize.
void SPR_Destroy(SPRITE* sprite);
// The first palette index whose colour is the colour key; -1 when none, 0 for a null palette.
int32_t SPR_FindTransparentIndex(const uint8_t* palette, int32_t count);
// Makes the sprite draw with a palette record's colours and transparent index.
void SPR_AssignPalette(SPRITE* sprite, const SNAPAL* palette);
// Draws the sprite with other colours until SPR_ResetPalette; colors is taken to hold as many
// colours as the palette it stands in for.
void SPR_SetPalette(SPRITE* sprite, uint8_t* colors);
// Current palette = own palette.
void SPR_ResetPalette(SPRITE* sprite);

// Draws with the origin at (x, y).
void SPR_Draw(const SPRITE* sprite, int32_t x, int32_t y);
// Draws mirrored: mode bit 0 left-right, bit 1 upside down.
void SPR_DrawFlip(const SPRITE* sprite, int32_t x, int32_t y, int32_t mode);
// Draws rotated clockwise by angle degrees about the origin.
void SPR_DrawRotate(const SPRITE* sprite, int32_t x, int32_t y, int32_t angle);
// Draws mirrored, then rotated.
void SPR_DrawFlipRotate(const SPRITE* sprite, int32_t x, int32_t y, int32_t mode, int32_t angle);
// Draws mirrored, rotated and scaled by scale percent; nothing when scale is not above 0.
void SPR_DrawEx(const SPRITE* sprite, int32_t x, int32_t y, int32_t mode, int32_t angle, int32_t scale);
// Tiles the rectangle (x, y, w, h) with the sprite; the clip is reset afterwards.
void SPR_DrawPattern(const SPRITE* sprite, int32_t x, int32_t y, int32_t w, int32_t h);
