// The bitmap font of the software renderer: ASCII in 5 x 10 glyphs and KS X 1001 Hangul composed
// at draw time from initial, medial and final jamo glyphs of "font.fnt".
#pragma once
#include <cstdint>

enum {
    FONT_GLYPH_BYTES = 12,       // one byte a row, bit 7 the leftmost column, 0 = ink
    FONT_FILE_SIZE = 3960,       // bytes of "font.fnt"
    FONT_OFFSET_CHO = 0,         // 5 sets x 19 initial consonants, a set every 228 bytes
    FONT_OFFSET_JUNG = 1140,     // 21 medial vowels without a final consonant
    FONT_OFFSET_JUNG_JONG = 1392,   // 21 medial vowels with a final consonant
    FONT_OFFSET_JUNG_JONG2 = 1644,  // the same after initial 5 or 16
    FONT_OFFSET_JONG = 1896,     // 27 final consonants
    FONT_OFFSET_JAMO = 2220,     // 51 compatibility jamo, 0xA4A1..0xA4D3
    FONT_OFFSET_ASCII = 2832,    // ASCII 33..126
    FONT_KS_COUNT = 2350,        // Hangul syllables of KS X 1001
};

// The loaded font file (a pool block), or null when none is loaded.
extern uint8_t* FONT_pFontData;
// Its size in bytes; text is drawn only from a font of at least FONT_FILE_SIZE bytes.
extern uint32_t FONT_nFontSize;
// Glyph scratch buffer in which glyphs are composed.
extern uint8_t FONT_pFontBuffer[FONT_GLYPH_BYTES];
// Johab code of the k-th Hangul syllable of KS X 1001 (rows 0xB0..0xC8, 94 a row).
extern const uint16_t FONT_nKSTable[FONT_KS_COUNT];
// Johab initial, medial and final 5-bit codes to 1-based jamo numbers (0: none).
extern const uint8_t FONT_nChoTable[21];
extern const uint8_t FONT_nJungTable[30];
extern const uint8_t FONT_nJongTable[30];
// Initial-consonant glyph set by medial number - 1.
extern const uint8_t FONT_nChoBul[21];
// By final number - 1: 0 where the vowels 13, 17 and 18 sit one row lower.
extern const uint8_t FONT_nJongBul[27];

// Loads "font.fnt" from the bundle into the pool; 1, or 0 when it is missing or not of
// FONT_FILE_SIZE bytes.
int32_t FONT_Load();
// The Johab code of a KS X 1001 syllable code, or 0.
uint16_t FONT_ConvertKSToJohab(uint16_t code);
// Width in pixels of a zero-terminated string.
int32_t FONT_GetStringWidth(const char* str);
// Width in pixels of bytes start .. start + len - 1 of a zero-terminated string.
int32_t FONT_GetSubStringWidth(const char* str, uint32_t start, uint32_t len);
// Draws one two-byte character with its top-left corner at (x, y).
void GRP_PutHanChar(int32_t x, int32_t y, uint16_t code);
// Draws one ASCII character with its top-left corner at (x, y).
void GRP_PutAsciiChar(int32_t x, int32_t y, uint8_t ch);
