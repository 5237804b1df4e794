// The image font: short ASCII texts and numbers drawn with small glyph sprites into the software
// frame buffer, optionally recoloured, and numbers drawn with digit parts of image unit 0.
//
// Glyphs of "i_imgfont.dat": 0-9 digits and 10-35 letters of set 0, 36-45 and 46-71 the same of
// set 1, 72-83 the symbols both sets share, then three runs of ten combat digits.
#pragma once
#include <cstdint>

struct SPRITE;

enum {
    IMGFONT_SPRITE_COUNT = 114,   // glyph sprites of the font file
    IMGFONT_SET1_OFFSET = 36,     // set 1's digits and letters lie this far after set 0's
    IMGFONT_COMBAT_BY = 84,       // big yellow combat digits 0-9
    IMGFONT_COMBAT_SR = 94,       // small red combat digits
    IMGFONT_COMBAT_SY = 104,      // small yellow combat digits
};

// The glyph sprites; null until loaded.
extern SPRITE* IMGFONT_pSprite;
// 114 once loaded, 0 before.
extern int32_t IMGFONT_nSpriteSize;

// Loads the glyphs of "i_imgfont.dat" (once, at loading); the loader's result (1 or 0).
int32_t IMGFONT_Create();
// Gives the glyphs back and forgets the font (tests).
void IMGFONT_Reset();

// Glyph index of a character in a set (0, or 1 for any other value); -1 when it has none.
int32_t IMGFONT_GetIndex(int32_t character, int32_t set);
// The glyph sprite, or null when the character has none or the font is not loaded.
SPRITE* IMGFONT_GetSprite(int32_t character, int32_t set);
// Width in pixels: each character's glyph width (1 without a glyph) and 1 between characters;
// 0 for a null or empty text.
int32_t IMGFONT_GetStringLength(const char* text, int32_t set);
// Draws a text at y from x (alignment 1: x is the right end, 2: the centre, else the left end)
// in a frame-buffer colour; COLOR_nValue[1] keeps the glyphs' own colours. Returns the width.
int32_t IMGFONT_DrawString(const char* text, int32_t set, int32_t x, int32_t y, int32_t alignment, uint32_t colour);
// Draws the decimal text of a value as IMGFONT_DrawString does; returns the width.
int32_t IMGFONT_DrawNumber(int32_t value, int32_t set, int32_t x, int32_t y, int32_t alignment, uint32_t colour);
// Draws one glyph at (x, y) in a frame-buffer colour.
void IMGFONT_DrawChar(int32_t character, int32_t set, int32_t x, int32_t y, uint32_t colour);
// Draws a string of the digits 0-9 with the digit parts of image unit 0 (style 0 the large ones,
// style 1 the small ones), ending about x: the start is x less the digit 0's width per digit.
// Any other style or character draws nothing.
void IMGFONT_DrawNumberEx(int32_t x, int32_t y, const char* digits, int32_t style);

// The ten digit sprites of the combat numbers (digits 0 to 9); null when the font is not loaded.
SPRITE* IMGFONT_GetCombatNumberBY();
SPRITE* IMGFONT_GetCombatNumberSR();
SPRITE* IMGFONT_GetCombatNumberSY();
