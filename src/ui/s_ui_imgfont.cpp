/*
 * Loads the glyph sprites and maps each character to a glyph index: digits, letters folded to
 * upper case, and the shared symbols. Strings are measured and drawn glyph by glyph with a 1-pixel
 * gap between glyphs. Drawing can recolour a glyph by swapping one palette entry just for that
 * draw. IMGFONT_Create must succeed before any glyph draws; until then every glyph lookup gives
 * null. IMGFONT_DrawNumberEx draws through image unit 0's digit parts rather than these sprites.
 */
#include "ui/s_ui_imgfont.h"

#include <cstring>

#include "engine/i_util.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui_control.h"

SPRITE* IMGFONT_pSprite = nullptr;
int32_t IMGFONT_nSpriteSize = 0;

namespace {

// Glyphs of the symbols both sets share, in glyph order from 72.
const char kSymbols[] = "/%:#*+,.?<>-";
// The index of a symbol in kSymbols is added to this, so '/' maps to 72 and '-' to 83.
const int32_t kFirstSymbol = 72;

// A frame-buffer pixel of GRP_nBPP bytes, little-endian.
uint32_t ReadPixel(const uint8_t* p) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < GRP_nBPP && i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}
void WritePixel(uint8_t* p, uint32_t v) {
    for (uint32_t i = 0; i < GRP_nBPP && i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// With 2 bytes per pixel the mask is 0xFFFF. Four bytes is handled apart because shifting 1u by 32
// is undefined.
uint32_t PixelMask() { return GRP_nBPP >= 4 ? 0xFFFFFFFFu : (1u << (8 * GRP_nBPP)) - 1; }

// Draws a glyph with one palette entry replaced by the colour: entry 1 of a glyph keyed at
// entry 0, else entry 0. Black draws the glyph's own colours.
void DrawGlyph(SPRITE* glyph, int32_t x, int32_t y, uint32_t colour) {
    const uint32_t mask = PixelMask();
    if ((colour & mask) == (COLOR_nValue[1] & mask) || glyph->pPalette == nullptr || glyph->nColorCount == 0 ||
        GRP_nBPP == 0 || GRP_nBPP > 4) {
        SPR_Draw(glyph, x, y);
        return;
    }
    // The buffer holds 256 entries of up to 4 bytes each, and count is capped at 256, so the copy
    // stays inside it.
    uint8_t colours[256 * 4];
    const uint32_t count = glyph->nColorCount > 256 ? 256 : glyph->nColorCount;
    std::memcpy(colours, glyph->pPalette, static_cast<size_t>(count) * GRP_nBPP);
    // A colour-keyed glyph whose entry 0 equals COLOR_nValue[2] uses entry 0 as its transparent
    // colour, so its ink is entry 1.
    const bool keyed = (glyph->nFlag & SPR_FLAG_COLORKEY) != 0 && (ReadPixel(colours) & mask) == (COLOR_nValue[2] & mask);
    const uint32_t entry = keyed ? 1 : 0;
    if (entry < count) WritePixel(colours + static_cast<size_t>(entry) * GRP_nBPP, colour);
    // The palette is swapped only around this one draw and then reset, so later draws keep the
    // glyph's own colours.
    SPR_SetPalette(glyph, colours);
    SPR_Draw(glyph, x, y);
    SPR_ResetPalette(glyph);
}

SPRITE* Glyph(int32_t index) {
    if (index < 0 || IMGFONT_pSprite == nullptr || index >= IMGFONT_nSpriteSize) return nullptr;
    return &IMGFONT_pSprite[index];
}

}  // namespace

int32_t IMGFONT_Create() {
    IMGFONT_Reset();
    const int32_t result = UTIL_LoadSpriteListFromResource("i_imgfont.dat", &IMGFONT_pSprite, 0, IMGFONT_SPRITE_COUNT);
    // The size is set only on success, so Glyph refuses every index after a failed load.
    if (result) IMGFONT_nSpriteSize = IMGFONT_SPRITE_COUNT;
    return result;
}

void IMGFONT_Reset() {
    SNASYS_UnloadSpriteList(&IMGFONT_pSprite, IMGFONT_SPRITE_COUNT);
    IMGFONT_pSprite = nullptr;
    IMGFONT_nSpriteSize = 0;
}

int32_t IMGFONT_GetIndex(int32_t character, int32_t set) {
    const int32_t shift = set == 0 ? 0 : IMGFONT_SET1_OFFSET;
    if (character >= '0' && character <= '9') return character - '0' + shift;
    if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
    if (character >= 'A' && character <= 'Z') return character - 'A' + 10 + shift;
    // Zero and negative values are rejected first, because strchr would otherwise match the
    // string's terminator.
    if (character <= 0) return -1;
    const char* at = std::strchr(kSymbols, character);
    return at != nullptr ? kFirstSymbol + static_cast<int32_t>(at - kSymbols) : -1;
}

SPRITE* IMGFONT_GetSprite(int32_t character, int32_t set) { return Glyph(IMGFONT_GetIndex(character, set)); }

int32_t IMGFONT_GetStringLength(const char* text, int32_t set) {
    if (text == nullptr || text[0] == 0) return 0;
    int32_t width = 0;
    for (const char* p = text; *p != 0; ++p) {
        const SPRITE* glyph = IMGFONT_GetSprite(static_cast<uint8_t>(*p), set);
        width += (glyph != nullptr ? glyph->nWidth : 1) + 1;
    }
    // Dropping the last gap: glyphs 5 and 6 pixels wide give (5 + 1) + (6 + 1) - 1 = 12.
    return width - 1;
}

int32_t IMGFONT_DrawString(const char* text, int32_t set, int32_t x, int32_t y, int32_t alignment, uint32_t colour) {
    const int32_t width = IMGFONT_GetStringLength(text, set);
    if (width == 0) return 0;
    if (alignment == 1) x -= width;
    else if (alignment == 2) x -= width >> 1;
    for (const char* p = text; *p != 0; ++p) {
        SPRITE* glyph = IMGFONT_GetSprite(static_cast<uint8_t>(*p), set);
        if (glyph != nullptr) {
            DrawGlyph(glyph, x, y, colour);
            x += glyph->nWidth;
        } else {
            // A character without a glyph advances 1 pixel, matching IMGFONT_GetStringLength, so
            // the alignment offset fits what is drawn.
            x += 1;
        }
        x += 1;
    }
    return width;
}

int32_t IMGFONT_DrawNumber(int32_t value, int32_t set, int32_t x, int32_t y, int32_t alignment, uint32_t colour) {
    char text[16];
    UTIL_Itoa(value, text, sizeof(text));
    return IMGFONT_DrawString(text, set, x, y, alignment, colour);
}

void IMGFONT_DrawChar(int32_t character, int32_t set, int32_t x, int32_t y, uint32_t colour) {
    SPRITE* glyph = IMGFONT_GetSprite(character, set);
    if (glyph != nullptr) DrawGlyph(glyph, x, y, colour);
}

void IMGFONT_DrawNumberEx(int32_t x, int32_t y, const char* digits, int32_t style) {
    if (digits == nullptr || (style != 0 && style != 1)) return;
    const int32_t first = style == 0 ? 55 : 65;
    const IMGLOC* zero = IMGSYS_GetLoc(0, first);
    SGL_Texture* unit = IMGSYS_GetGroup(0);
    if (zero == nullptr || unit == nullptr) return;
    const size_t count = std::strlen(digits);
    for (size_t i = 0; i < count; ++i)
        if (digits[i] < '0' || digits[i] > '9') return;
    // The start uses digit 0's width for every digit, while each digit then advances by its own
    // width. For x 100, a zero 8 wide and "123", drawing starts at 76.
    int64_t at = x - static_cast<int64_t>(zero->w) * static_cast<int64_t>(count);
    for (size_t i = 0; i < count; ++i) {
        const IMGLOC* loc = IMGSYS_GetLoc(0, first + (digits[i] - '0'));
        if (loc == nullptr) return;
        GRPX_DrawPart(unit, static_cast<int32_t>(at), y, loc, 0, 1, 0);
        at += loc->w;
    }
}

// Each getter returns the first of ten consecutive digit sprites; only that first index is
// range-checked.
SPRITE* IMGFONT_GetCombatNumberBY() { return Glyph(IMGFONT_COMBAT_BY); }
SPRITE* IMGFONT_GetCombatNumberSR() { return Glyph(IMGFONT_COMBAT_SR); }
SPRITE* IMGFONT_GetCombatNumberSY() { return Glyph(IMGFONT_COMBAT_SY); }
