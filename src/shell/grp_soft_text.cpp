// Text of the software 2D back end: EUC-KR text drawn from the built-in 8 x 12 glyph sheet, ASCII
// and the compatibility jamo from cells of their own, Hangul syllables composed from the cells of
// their initial, medial and final through the Johab code, and the slots this back end fills with
// functions that do nothing.
#include <cstring>
#include <initializer_list>

#include "graphics/i_font.h"
#include "shell/grp_renderers.h"
#include "shell/grp_soft.h"
#include "shell/grp_soft_state.h"

namespace rzfb {

const uint8_t bitmap[(kGlyphSheetWidth * kGlyphSheetHeight + 7) / 8] = {
#include "shell/grp_soft_glyphs.inc"
};

namespace {

constexpr bool ValidInitial(int i) { return i >= 2 && i <= 20; }
constexpr bool ValidMedial(int m) {
    return (m >= 3 && m <= 7) || (m >= 10 && m <= 15) || (m >= 18 && m <= 23) || (m >= 26 && m <= 29);
}
constexpr bool ValidFinal(int f) { return (f >= 2 && f <= 17) || (f >= 19 && f <= 29); }
constexpr bool NoFinal(int f) { return f == 0 || f == 1 || f == 18 || f == 30 || f == 31; }

// The medials with a vertical stroke, with two, and with a horizontal stroke.
constexpr bool InSet(int m, uint32_t set) { return m >= 2 && m < 32 && ((set >> m) & 1) != 0; }
constexpr uint32_t Bits(std::initializer_list<int> codes) {
    uint32_t v = 0;
    for (int c : codes) v |= 1u << c;
    return v;
}
constexpr uint32_t kVertical = Bits({3, 4, 5, 6, 7, 10, 11, 12, 14, 15, 18, 21, 22, 23, 28, 29});
constexpr uint32_t kDouble = Bits({4, 6, 10, 12, 15, 22});
constexpr uint32_t kHorizontal = Bits({13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28});

// Advances of the pen.
enum { kDoubleAdvance = 10, kSpaceAdvance = 5, kAsciiAdvance = 6, kOtherAdvance = 9 };

// The symbol and Hanja rows: two KS rows share one Johab lead.
uint16_t PairedRows(uint32_t base, uint32_t lead, uint32_t first, uint32_t trail) {
    const uint32_t row = lead - first;
    uint32_t t;
    if (row & 1)
        t = trail;
    else
        t = trail <= 0xEE ? trail - 0x70 : trail - 0x5E;
    return static_cast<uint16_t>(base + ((row >> 1) << 8) + t);
}

bool Bit(int64_t x, int64_t y) {
    const int64_t i = y * kGlyphSheetWidth + x;
    return (bitmap[i / 8] >> (7 - i % 8)) & 1;
}

// Draws the cell at sheet position (sx, sy) with its top-left corner at (x, y), moved by the
// context's offset; set bits write fgPixel by the pixel rule inside the bounds.
template <class P>
void RenderString(const Surface& s, int64_t x, int64_t y, int64_t sx, int64_t sy) {
    const RZ_GrpContext& c = *s.ctx;
    const uint32_t ink = static_cast<uint32_t>(c.fgPixel);
    P* pixels = reinterpret_cast<P*>(s.pixels);
    for (int64_t r = 0; r < 12; ++r) {
        const int64_t py = y + c.offset[1] + r;
        if (py < s.top || py >= s.bottom) continue;
        for (int64_t col = 0; col < 8; ++col) {
            const int64_t px = x + c.offset[0] + col;
            if (px < s.left || px >= s.right || !Bit(sx + col, sy + r)) continue;
            P* p = pixels + py * s.width + px;
            if (c.pixelOp)
                *p = static_cast<P>(c.pixelOp(*p, ink, c.param1));
            else if (c.param1 == -1)
                *p = static_cast<P>(ink);
            else
                *p = static_cast<P>(__PixelOpAlpha(*p, ink, c.param1 >> 3));
        }
    }
}

void Cell(const Surface& s, int64_t x, int64_t y, int64_t sx, int64_t sy) {
    if (__bpp == 16)
        RenderString<uint16_t>(s, x, y, sx, sy);
    else
        RenderString<uint32_t>(s, x, y, sx, sy);
}

// The cells of a double-byte code.
void DrawDouble(const Surface& s, int64_t x, int64_t y, uint32_t code) {
    if (code >= 0xA4A1 && code <= 0xA4BA) return Cell(s, x, y, 8 * (code - 0xA4A1), 108);
    if (code >= 0xA4BB && code <= 0xA4D3) return Cell(s, x, y, 8 * (code - 0xA4BB), 120);
    switch (code) {
    case 0xA1E3: return Cell(s, x, y, 0, 180);
    case 0xA1E5: return Cell(s, x, y, 8, 180);
    case 0xA2B8: return Cell(s, x, y, 16, 180);
    case 0xA2BA: return Cell(s, x, y, 24, 180);
    default: break;
    }
    const uint32_t j = _ConvertFonts_KS2KSSM(code);
    if (j == 0) return Cell(s, x, y, kNoGlyphX, kNoGlyphY);
    const int i = (j >> 10) & 31, m = (j >> 5) & 31, f = j & 31;
    if (ValidInitial(i)) Cell(s, x, y, FirstPosX[i], GrpFonts_GetFirstSrcY(m, f));
    if (ValidMedial(m)) {
        const int row = NoFinal(f) ? 60 : ((f >= 9 && f <= 16) || f == 25 || f == 27) ? 72 : 84;
        Cell(s, x, y, MiddlePosX[m], row);
    }
    if (ValidFinal(f)) Cell(s, x, y, LastPosX[f], 96);
}

// Walks length bytes of text: draw (when given a surface) and return the pen's advance. A lead
// byte as the last byte has no trail inside the text: it stands for a character without a glyph
// and ends the text.
int64_t Walk(const Surface* s, int64_t x, int64_t y, const uint8_t* text, int64_t length) {
    int64_t pen = 0;
    for (int64_t k = 0; k < length;) {
        const uint8_t b = text[k];
        if (b >= 0x80) {
            if (k + 1 >= length) {
                if (s) Cell(*s, x + pen, y, kNoGlyphX, kNoGlyphY);
                pen += kDoubleAdvance;
                break;
            }
            if (s) DrawDouble(*s, x + pen, y, static_cast<uint32_t>(b) << 8 | text[k + 1]);
            pen += kDoubleAdvance;
            k += 2;
            continue;
        }
        if (b == 0x20) {
            pen += kSpaceAdvance;
        } else if (b >= 0x21 && b <= 0x7E) {
            if (s) {
                const int band = b <= 59 ? 0 : b <= 86 ? 1 : b <= 113 ? 2 : 3;
                Cell(*s, x + pen, y, 8 * (b - (33 + 27 * band)), 132 + 12 * band);
            }
            pen += kAsciiAdvance;
        } else {
            pen += kOtherAdvance;
        }
        ++k;
    }
    return pen;
}

constexpr int64_t kLimit = int64_t{1} << 60;
inline int64_t Clamp(int64_t v) { return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v); }

}  // namespace

const uint8_t FirstPosX[32] = {0, 0, 0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 128, 136, 144};
const uint8_t MiddlePosX[32] = {0,  0,  0,  0,  8,  16, 24, 32,  0,   0,   40,  48,  56,  64,  72,  80,
                                0,  0,  88, 96, 104, 112, 120, 128, 0, 0, 136, 144, 152, 160, 0,   0};
const uint8_t LastPosX[32] = {0,   0,   0,   8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,  96,  104,
                              112, 120, 0,   128, 136, 144, 152, 160, 168, 176, 184, 192, 200, 208, 0,   0};

}  // namespace rzfb

using namespace rzfb;

uint16_t _ConvertFonts_KS2KSSM(uint32_t code) {
    const uint32_t lead = (code >> 8) & 255, trail = code & 255;
    if (trail < 0xA1 || trail > 0xFE) return 0;
    if (lead >= 0xA1 && lead <= 0xAC) return PairedRows(0xD900, lead, 0xA1, trail);
    if (lead == 0xAD) return static_cast<uint16_t>(trail + 0xD3DF);
    if (lead == 0xAE) {
        if (trail <= 0xC1) return static_cast<uint16_t>(trail + 0xD43D);
        return trail == 0xC2 ? 0xD4FF : 0;
    }
    if (lead >= 0xB0 && lead <= 0xC8) return FONT_nKSTable[(lead - 0xB0) * 94 + (trail - 0xA1)];
    if (lead >= 0xCA && lead <= 0xFD) return PairedRows(0xE000, lead, 0xCA, trail);
    return 0;
}

int32_t GrpFonts_GetFirstSrcY(int32_t m, int32_t f) {
    const bool v = InSet(m, kVertical), dbl = InSet(m, kDouble), hor = InSet(m, kHorizontal);
    const int32_t r = !v ? 24 : (dbl ? 48 : 36);
    if (!NoFinal(f) || hor) return r;
    return dbl ? 12 : 0;
}

void RZFB_grpDrawString(RZ_Handle fb, RZ_Int x, RZ_Int y, const char* str, RZ_Int length, RZ_Handle ctx) {
    Surface s;
    if (str == nullptr || length < 1 || !Resolve(fb, ctx, &s)) return;
    Walk(&s, Clamp(x), Clamp(y) - 12, reinterpret_cast<const uint8_t*>(str), length);
}

RZ_Int RZFB_grpGetStringWidth(RZ_Handle, const char* str, RZ_Int length) {
    if (str == nullptr) return -1;
    if (length == -1 || length == 0xFFFFFFFF) length = static_cast<RZ_Int>(std::strlen(str));
    if (length < 1) return -1;
    return Walk(nullptr, 0, 0, reinterpret_cast<const uint8_t*>(str), length) - 1;
}

RZ_Int RZFB_grpGetFontHeight(RZ_Handle) { return 12; }
RZ_Handle RZFB_grpGetFont(RZ_Int, RZ_Int, RZ_Int) { return 1; }

// ---- Slots that do nothing ----

void RZFB_grpCopyArea(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void RZFB_grpDrawArc(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void RZFB_grpFillArc(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void RZFB_grpSetDeviceRenderArea(RZ_Int, RZ_Int, RZ_Int, RZ_Int) {}
void RZFB_grpGetDeviceRenderArea(RZ_Int*) {}
RZ_Int RZFB_grpCreateMask(RZ_Handle*, const uint8_t*, RZ_Int, RZ_Int) { return 1; }
RZ_Int RZFB_grpCreateMaskFromMemory(RZ_Handle*, const void*, RZ_Int, RZ_Int, RZ_Int) { return 1; }
void RZFB_grpDrawImageWithMask(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle, RZ_Int, RZ_Int, RZ_Handle,
                               RZ_Handle, RZ_Int, RZ_Int) {}
void RZFB_grpDrawStringByUTF8(RZ_Handle, RZ_Int, RZ_Int, const char*, RZ_Int, RZ_Handle) {}
RZ_Int RZFB_grpGetStringWidthByUTF8(RZ_Handle, const char*, RZ_Int) { return 0; }
