/*
 * Draws text from a loaded glyph file. ASCII glyphs are copied straight from the file. Two-byte KS
 * X 1001 syllables are converted to Johab and composed in FONT_pFontBuffer by laying the initial,
 * medial and final jamo glyphs over one another. Each glyph is then plotted pixel by pixel through
 * GRP_DrawPixel. FONT_Load must succeed first; until then every draw call returns without drawing.
 */
#include "graphics/i_font.h"

#include <algorithm>
#include <cstring>

#include "engine/i_file.h"
#include "engine/i_mem.h"
#include "graphics/i_graphic.h"

uint8_t* FONT_pFontData;
uint32_t FONT_nFontSize;
uint8_t FONT_pFontBuffer[FONT_GLYPH_BYTES];

const uint16_t FONT_nKSTable[FONT_KS_COUNT] = {
#include "graphics/i_font_kstable.inc"
};

// Initial codes 2..20 are jamo 1..19.
const uint8_t FONT_nChoTable[21] = {
    0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
};
// Medial codes 3..7, 10..15, 18..23 and 26..29 are vowels 1..21.
const uint8_t FONT_nJungTable[30] = {
    0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 6, 7, 8, 9, 10, 11, 0, 0, 12, 13, 14, 15, 16, 17, 0, 0, 18, 19, 20, 21,
};
// Final code 1 is none; 2..17 and 19..29 are finals 1..27.
const uint8_t FONT_nJongTable[30] = {
    0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
};
const uint8_t FONT_nChoBul[21] = {0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 4, 3, 2, 2, 3, 4, 3, 2, 2, 0, 0};
const uint8_t FONT_nJongBul[27] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1};

namespace {

// The font is used only when it holds every glyph of the layout.
const uint8_t* font() {
    return (FONT_pFontData != nullptr && FONT_nFontSize >= FONT_FILE_SIZE) ? FONT_pFontData : nullptr;
}

// Adds in unsigned arithmetic, so a pen far off screen wraps instead of overflowing a signed int.
inline int32_t shifted(int32_t x, int32_t k) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(k));
}

// Since 0 is ink, AND-ing rows merges the ink of both glyphs; to is the buffer row, so to = 1 lays
// the glyph one row lower.
void and_rows(const uint8_t* glyph, int32_t from, int32_t to, int32_t count) {
    for (int32_t r = 0; r < count; ++r) FONT_pFontBuffer[to + r] &= glyph[from + r];
}

// Composes a syllable into the glyph buffer; false when the code is no Hangul syllable.
bool compose_syllable(const uint8_t* data, uint16_t code) {
    uint32_t j = FONT_ConvertKSToJohab(code);
    // Johab keeps initial, medial and final as 5-bit fields at bits 10, 5 and 0; a code outside a
    // table counts as 0.
    uint32_t choCode = (j >> 10) & 31, jungCode = (j >> 5) & 31, jongCode = j & 31;
    uint32_t cho = choCode < sizeof FONT_nChoTable ? FONT_nChoTable[choCode] : 0;
    uint32_t jung = jungCode < sizeof FONT_nJungTable ? FONT_nJungTable[jungCode] : 0;
    uint32_t jong = jongCode < sizeof FONT_nJongTable ? FONT_nJongTable[jongCode] : 0;
    if (cho == 0 || jung == 0) return false;
    // A glyph set is 228 bytes (19 initials of 12 bytes), and the medial picks which set of the
    // initial is used.
    uint32_t c = cho - 1, v = jung - 1;
    std::memcpy(FONT_pFontBuffer, data + FONT_OFFSET_CHO + c * FONT_GLYPH_BYTES + FONT_nChoBul[v] * 228u,
                FONT_GLYPH_BYTES);
    if (jong == 0) {
        and_rows(data + FONT_OFFSET_JUNG + v * FONT_GLYPH_BYTES, 0, 0, 12);
        return true;
    }
    // With a final, the medial comes from the set for syllables with a final, or from a separate
    // set after initials 5 and 16 (zero-based c).
    uint32_t jungBase = (c == 5 || c == 16) ? FONT_OFFSET_JUNG_JONG2 : FONT_OFFSET_JUNG_JONG;
    const uint8_t* medial = data + jungBase + v * FONT_GLYPH_BYTES;
    // For these three medials, before a final whose FONT_nJongBul entry is 0, the medial's rows 0
    // to 10 go onto rows 1 to 11.
    if (FONT_nJongBul[jong - 1] == 0 && (v == 13 || v == 17 || v == 18)) {
        and_rows(medial, 0, 1, 11);
    } else {
        and_rows(medial, 0, 0, 12);
    }
    and_rows(data + FONT_OFFSET_JONG + (jong - 1) * FONT_GLYPH_BYTES, 0, 0, 12);
    return true;
}

}  // namespace

int32_t FONT_Load() {
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
    void* block = nullptr;
    uint32_t size = 0;
    if (RES_LoadToPool("font.fnt", &block, &size) != 0 || block == nullptr) return 0;
    // The glyph layout fills exactly FONT_FILE_SIZE bytes: a file of another size is damaged,
    // or no font of this layout.
    if (size != FONT_FILE_SIZE) {
        MEM_Free(block);
        return 0;
    }
    FONT_pFontData = static_cast<uint8_t*>(block);
    FONT_nFontSize = size;
    return 1;
}

// Only a second byte of 0xA1..0xFE names a syllable: any other (the terminating zero after a
// lead byte, for one) would otherwise borrow a syllable from the row before.
uint16_t FONT_ConvertKSToJohab(uint16_t code) {
    // Example: 0xB0A1 is index 0, 0xB1A1 is 94 and 0xC8FE is 2349, the last; a lead byte below
    // 0xB0 gives a negative index and so 0.
    int32_t b1 = code >> 8, b2 = code & 0xFF;
    if (b2 < 0xA1 || b2 > 0xFE) return 0;
    int32_t index = (b1 - 0xB0) * 94 + (b2 - 0xA1);
    return (index >= 0 && index < FONT_KS_COUNT) ? FONT_nKSTable[index] : 0;
}

int32_t FONT_GetStringWidth(const char* str) {
    if (str == nullptr) return 0;
    return FONT_GetSubStringWidth(str, 0, static_cast<uint32_t>(std::strlen(str)));
}

int32_t FONT_GetSubStringWidth(const char* str, uint32_t start, uint32_t len) {
    if (str == nullptr) return 0;
    size_t length = std::strlen(str);
    if (start >= length) return 0;
    size_t end = start + std::min<size_t>(len, length - start);
    int32_t width = 0;
    // Widths count bytes: a space is 4 and any other byte 6, less the 1-pixel gap after a last
    // non-space byte; e.g. "ab c" is 6 + 6 + 4 + 6 - 1 = 21.
    for (size_t i = start; i < end; ++i) width += str[i] == ' ' ? 4 : 6;
    if (width > 0 && str[end - 1] != ' ') --width;
    return width;
}

void GRP_PutHanChar(int32_t x, int32_t y, uint16_t code) {
    const uint8_t* data = font();
    if (data == nullptr) return;
    // The buffer starts blank, so any row not written stays without ink.
    std::memset(FONT_pFontBuffer, 0xFF, FONT_GLYPH_BYTES);
    // These two codes get only rows 4 and 5 set here, not a glyph from the file.
    if (code == 0xA1A4) {
        FONT_pFontBuffer[4] = FONT_pFontBuffer[5] = 0xE7;
    } else if (code == 0xA1A5) {
        FONT_pFontBuffer[4] = FONT_pFontBuffer[5] = 0x93;
    } else if (code >= 0xB0A1 && code <= 0xC8FE) {
        if (!compose_syllable(data, code)) return;
    } else if (code >= 0xA4A1 && code <= 0xA4D3) {
        std::memcpy(FONT_pFontBuffer, data + FONT_OFFSET_JAMO + (code - 0xA4A1) * FONT_GLYPH_BYTES, FONT_GLYPH_BYTES);
    } else {
        return;
    }
    // Rows that are all 0xFF carry no ink and are skipped; each zero bit is one pixel, with bit 7
    // at x.
    for (int32_t row = 0; row < 12; ++row) {
        uint8_t bits = FONT_pFontBuffer[row];
        if (bits == 0xFF) continue;
        int32_t py = shifted(y, row);
        for (int32_t col = 0; col < 8; ++col) {
            if ((bits & (0x80 >> col)) == 0) GRP_DrawPixel(shifted(x, col), py);
        }
    }
}

void GRP_PutAsciiChar(int32_t x, int32_t y, uint8_t ch) {
    const uint8_t* data = font();
    if (data == nullptr) return;
    // A space keeps the blank buffer and so draws nothing but returns normally; any other byte
    // outside 33 to 126 draws nothing.
    std::memset(FONT_pFontBuffer, 0xFF, FONT_GLYPH_BYTES);
    if (ch >= 33 && ch <= 126) {
        std::memcpy(FONT_pFontBuffer, data + FONT_OFFSET_ASCII + (ch - 33) * FONT_GLYPH_BYTES, FONT_GLYPH_BYTES);
    } else if (ch != 32) {
        return;
    }
    // Only rows 1 to 10 and the five left columns are drawn, placed at y to y + 9.
    for (int32_t row = 1; row <= 10; ++row) {
        uint8_t bits = FONT_pFontBuffer[row];
        int32_t py = shifted(y, row - 1);
        for (int32_t col = 0; col < 5; ++col) {
            if ((bits & (0x80 >> col)) == 0) GRP_DrawPixel(shifted(x, col), py);
        }
    }
}
