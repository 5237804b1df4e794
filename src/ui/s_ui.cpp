/*
 * Draws the game's interface pieces on the software frame buffer: gauges, cut-corner and dotted
 * outlines, focus frames, text buttons, bordered text, sprite-digit numbers, sprite-tiled paper
 * boxes and frames, a scroll bar and a waiting panel. Most drawers set the shared pen color
 * GRP_nColor before their GRP_ calls, so the caller's color is left changed afterwards. Sprite
 * pieces come from the UI sprite pack by number, and most skip a part whose sprite lookup returns
 * null. UI_DrawProcessing advances UI_nNetTimer on each call, so its lights move only by being
 * called repeatedly.
 */
#include "ui/s_ui.h"

#include <algorithm>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_textctrl2.h"

// Counts UI_DrawProcessing's calls; its value modulo 11 gives the number of lit lights, 0 to 10.
uint32_t UI_nNetTimer = 0;

namespace {

// Gauge values above this are divided by 1000 together with their maximum before the ratio is
// taken, e.g. 20000000 of 40000000 becomes 20000 of 40000.
const int32_t kThousandthsAbove = 16777215;
const uint32_t kWhite = 0xFFFFFFFFu;

// Sets the shared pen color that the following GRP_ calls use.
void SetColor(uint32_t r, uint32_t g, uint32_t b) { GRP_nColor = GRP_GetPixelFromRGB(r, g, b); }

SPRITE* Sprite(int32_t id) { return SNASYS_GetSprite(UI_SPRITE_PACK, id); }

// One textured pixel.
void Dot(int32_t x, int32_t y, uint32_t color) { GRPX_FillRect(x, y, 1, 1, color); }

// x of something of the width anchored at x: 1 right end, 2 centre, else left end.
int32_t Anchored(int32_t x, int32_t width, int32_t alignment) {
    if (alignment == 1) return x - width;
    if (alignment == 2) return x - (width >> 1);
    return x;
}

}  // namespace

// ---- Software frame buffer ----

void UI_DrawLeftGauge(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t maximum,
                      uint32_t color) {
    // A zero value or maximum draws nothing, leaving only whatever background the caller drew.
    if (value == 0 || maximum == 0) return;
    if (value > kThousandthsAbove) {
        value /= 1000;
        maximum /= 1000;
        // A maximum below 1000 has no thousandths: nothing to compare the value with.
        if (maximum == 0) return;
    }
    // A full value fills the exact width; otherwise the product is taken in 64 bits, e.g. 30 of
    // 120 over width 32 fills 8 pixels.
    const int64_t filled = value == maximum ? width : static_cast<int64_t>(value) * width / maximum;
    GRP_nColor = color;
    GRP_FillRect(x, y, static_cast<int32_t>(std::clamp<int64_t>(filled, INT32_MIN, INT32_MAX)), height);
}

// Outline without its four corner pixels: the horizontal lines span x+1 to x+w-2 and the vertical
// lines y+1 to y+h-2.
void UI_DrawCrossRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    GRP_DrawHLine(x + 1, y, x + w - 2);
    GRP_DrawHLine(x + 1, y + h - 1, x + w - 2);
    GRP_DrawVLine(x, y + 1, y + h - 2);
    GRP_DrawVLine(x + w - 1, y + 1, y + h - 2);
}

void UI_FillCrossRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    UI_DrawCrossRect(x, y, w, h);
    // The fill is inset one pixel so it covers only the interior inside the outline.
    GRP_FillRect(x + 1, y + 1, w - 2, h - 2);
}

void UI_DrawRectPoint(int32_t x, int32_t y, int32_t w, int32_t h) {
    GRP_DrawPixel(x, y);
    GRP_DrawPixel(x + w - 1, y);
    GRP_DrawPixel(x, y + h - 1);
    GRP_DrawPixel(x + w - 1, y + h - 1);
}

// The corners cut from the outline are set one pixel inward, giving a bevelled look.
void UI_DrawSolidCrossRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    UI_DrawCrossRect(x, y, w, h);
    UI_DrawRectPoint(x + 1, y + 1, w - 2, h - 2);
}

// Corners are cut two pixels deep, with a single pixel at each diagonal step.
void UI_DrawBalloonRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    GRP_DrawHLine(x + 2, y, x + w - 3);
    GRP_DrawHLine(x + 2, y + h - 1, x + w - 3);
    GRP_DrawVLine(x, y + 2, y + h - 3);
    GRP_DrawVLine(x + w - 1, y + 2, y + h - 3);
    UI_DrawRectPoint(x + 1, y + 1, w - 2, h - 2);
}

// Two-pixel dashes every three pixels, the last clipped to the end; e.g. x 10, length 7 draws
// 10-11, 13-14 and 16.
void UI_DrawHDotLine(int32_t x, int32_t y, int32_t length) {
    const int64_t last = static_cast<int64_t>(x) + length - 1;
    for (int64_t dash = x; dash <= last; dash += 3)
        GRP_DrawHLine(static_cast<int32_t>(dash), y, static_cast<int32_t>(std::min(dash + 1, last)));
}

// Three nested frames one, two and three pixels outside the item's rectangle.
void UI_DrawItemFocus(int32_t x, int32_t y, int32_t w, int32_t h) {
    SetColor(175, 197, 0);
    UI_DrawBalloonRect(x - 3, y - 3, w + 6, h + 6);
    SetColor(255, 244, 7);
    UI_DrawSolidCrossRect(x - 2, y - 2, w + 4, h + 4);
    SetColor(87, 87, 87);
    UI_DrawSolidCrossRect(x - 1, y - 1, w + 2, h + 2);
}

void UI_DrawNormalSlotFocus(int32_t x, int32_t y, int32_t w, int32_t h) {
    SetColor(204, 197, 0);
    UI_DrawBalloonRect(x - 1, y - 1, w + 2, h + 2);
    SetColor(255, 244, 7);
    UI_DrawSolidCrossRect(x, y, w, h);
}

void UI_DrawTextButton(const char* text, int32_t x, int32_t y, int32_t alignment, int32_t focused,
                       uint32_t textColor, uint32_t fillColor) {
    // Four pixels of padding on each side of the text; the focus fill is 22 tall, two pixels
    // around the 18-pixel button.
    const int32_t width = FONT_GetStringWidth(text) + 8;
    x = Anchored(x, width, alignment);
    if (focused) {
        SetColor(255, 246, 0);
        GRP_FillRect(x - 2, y - 2, width + 4, 22);
    }
    GRP_nColor = fillColor;
    GRP_FillRect(x, y, width, 18);
    GRP_nColor = textColor;
    GRP_DrawString(text, x + 4, y + 2, GRP_ANCHOR_LEFT);
}

void UI_DrawOptionText(const char* text, int32_t x, int32_t y, int32_t selected, int32_t focused) {
    // The highlight and, inside it, the focus frames appear only for a selected option; the text
    // always uses COLOR_nValue[0].
    if (selected) {
        const int32_t width = FONT_GetStringWidth(text);
        SetColor(161, 63, 231);
        GRP_FillRect(x - 2, y - 1, width + 4, 15);
        if (focused) {
            SetColor(204, 197, 0);
            GRP_DrawRect(x - 4, y - 3, width + 8, 19);
            SetColor(255, 246, 0);
            GRP_DrawRect(x - 3, y - 2, width + 6, 17);
        }
    }
    GRP_nColor = COLOR_nValue[0];
    GRP_DrawString(text, x, y, GRP_ANCHOR_LEFT);
}

void UI_DrawBorderText(int32_t x, int32_t y, const char* text, uint32_t textColor, uint32_t borderColor,
                       int32_t thickness) {
    GRP_nColor = borderColor;
    // The text is drawn in the border color at every offset within thickness, (2t+1)² times, e.g.
    // 9 for thickness 1, then once on top in the text color, all 6 pixels above y.
    for (int32_t dy = thickness; dy >= -thickness; --dy)
        for (int32_t dx = thickness; dx >= -thickness; --dx) GRP_DrawString(text, x + dx, y - 6 + dy, GRP_ANCHOR_CENTER);
    GRP_nColor = textColor;
    GRP_DrawString(text, x, y - 6, GRP_ANCHOR_CENTER);
}

void UI_DrawNumber(uint32_t value, int32_t x, int32_t y, int32_t alignment, SPRITE* digits) {
    // digits must hold ten sprites indexed by digit value.
    if (digits == nullptr) return;
    uint8_t d[10];
    int32_t n = 0;
    // Digits are collected least significant first; a value of 0 still yields one digit.
    do {
        d[n++] = static_cast<uint8_t>(value % 10);
        value /= 10;
    } while (value != 0);
    // Total width is the digit widths plus one pixel between digits, e.g. 305 with 5-pixel digits
    // is 17.
    int32_t total = n - 1;
    for (int32_t i = 0; i < n; ++i) total += digits[d[i]].nWidth;
    x = Anchored(x, total, alignment);
    for (int32_t i = n - 1; i >= 0; --i) {
        SPR_Draw(&digits[d[i]], x, y);
        x += digits[d[i]].nWidth + 1;
    }
}

// ---- Boxes and frames ----

void UI_DrawMainPaperBox(int32_t first, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Sprite first tiles the interior inset one pixel; first+1 to first+4 tile the top, left,
    // right and bottom edges.
    SPR_DrawPattern(Sprite(first), x + 1, y + 1, w - 2, h - 2);
    if (const SPRITE* top = Sprite(first + 1)) SPR_DrawPattern(top, x, y, w, top->nHeight);
    if (const SPRITE* left = Sprite(first + 2)) SPR_DrawPattern(left, x, y, left->nWidth, h - 1);
    if (const SPRITE* right = Sprite(first + 3)) SPR_DrawPattern(right, x + w - right->nWidth, y, right->nWidth, h - 1);
    if (const SPRITE* bottom = Sprite(first + 4))
        SPR_DrawPattern(bottom, x, y + h - bottom->nHeight, w, bottom->nHeight);
}

void UI_DrawPaperBox(int32_t style, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Style 0 uses sprites 0 to 4, style 10 uses 10 to 14, any other 5 to 9; style 5 differs from
    // the others only in outline color.
    int32_t first = 5;
    uint32_t outline = 0xFF4C6479u;  // (121, 100, 76)
    if (style == 0) {
        first = 0;
        outline = 0xFF66798Au;  // (138, 121, 102)
    } else if (style == 5) {
        outline = 0xFF829B9Du;  // (157, 155, 130)
    } else if (style == 10) {
        first = 10;
        outline = 0xFF55617Au;  // (122, 97, 85)
    }
    UI_DrawMainPaperBox(first, x, y, w, h);
    GRPX_DrawRect(x, y, w, h, outline);
}

void UI_DrawOutlineDeco(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (const SPRITE* s = Sprite(84)) {
        // As many copies as fit in w+1 at one-pixel gaps, centred; e.g. a 6-pixel sprite over w 50
        // gives step 7 and 7 copies.
        const int32_t step = s->nWidth + 1, count = (w + 1) / step;
        const int32_t start = x + ((w + 1 - step * count) >> 1) + s->nOriginX;
        for (int32_t i = 0; i < count; ++i) {
            SPR_Draw(s, start + i * step, y);
            SPR_Draw(s, start + i * step, y + h - 1);
        }
    }
    if (const SPRITE* s = Sprite(83)) {
        const int32_t step = s->nHeight + 1, count = (h + 1) / step;
        const int32_t start = y + ((h - (step * count - 1)) >> 1) + s->nOriginY;
        for (int32_t i = 0; i < count; ++i) {
            SPR_Draw(s, x, start + i * step);
            SPR_Draw(s, x + w - 1, start + i * step);
        }
    }
}

void UI_DrawGameMenuContentBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t noCorners) {
    // One corner sprite is mirrored for each of the other three corners; the side and edge strips
    // are drawn afterwards, over them.
    if (!noCorners) {
        if (const SPRITE* corner = Sprite(48)) {
            SPR_Draw(corner, x + 2, y + 2);
            SPR_DrawFlip(corner, x + w - 3, y + 2, 1);
            SPR_DrawFlip(corner, x + 2, y + h - 3, 2);
            SPR_DrawFlip(corner, x + w - 3, y + h - 3, 3);
        }
    }
    const SPRITE* side = Sprite(46);
    SPR_DrawPattern(side, x, y, 2, h);
    SPR_DrawPattern(side, x + w - 2, y, 2, h);
    const SPRITE* edge = Sprite(52);
    SPR_DrawPattern(edge, x, y, w, 2);
    SPR_DrawPattern(edge, x, y + h - 2, w, 2);
}

void UI_DrawMenuTextOutLine(int32_t horizontal, int32_t vertical, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The horizontal sprite runs along top and bottom at its own height, the vertical one down
    // both sides at its own width.
    if (const SPRITE* s = Sprite(horizontal)) {
        SPR_DrawPattern(s, x, y, w, s->nHeight);
        SPR_DrawPattern(s, x, y + h - s->nHeight, w, s->nHeight);
    }
    if (const SPRITE* s = Sprite(vertical)) {
        SPR_DrawPattern(s, x, y, s->nWidth, h);
        SPR_DrawPattern(s, x + w - s->nWidth, y, s->nWidth, h);
    }
}

void UI_DrawDirectionButton(int32_t character, int32_t direction, int32_t x, int32_t y) {
    if (const SPRITE* s = Sprite(93)) {
        // Only directions 1 and 3 draw an arrow, 3 mirrored; any other direction draws just the
        // character.
        if (direction == 1) SPR_Draw(s, x, y);
        if (direction == 3) SPR_DrawFlip(s, x, y, 1);
    }
    IMGFONT_DrawChar(character, 1, x - 2, y - 2, COLOR_nValue[1]);
}

void UI_DrawButtonEx(int32_t style, int32_t sprite, int32_t x, int32_t y, int32_t focused) {
    int32_t pad, endSprite;
    // Style 0 pads one pixel above and below the sprite, style 1 two; any other style draws
    // nothing.
    if (style == 0) {
        pad = 1;
        endSprite = 105;
    } else if (style == 1) {
        pad = 2;
        endSprite = focused ? 144 : 108;
    } else {
        return;
    }
    const SPRITE* s = Sprite(sprite);
    if (s == nullptr) return;
    // A white box four pixels wider than the sprite, centred on (x, y).
    const int32_t bx = x - (s->nWidth >> 1) - 2, by = y - (s->nHeight >> 1) - pad;
    const int32_t W = s->nWidth + 4, H = s->nHeight + 2 * pad;
    GRPX_FillRect(bx, by, W, H, kWhite);
    if (style == 1 && focused) {
        GRPX_DrawRect(bx - 1, by - 1, W + 2, H + 2, 0xFF00FFFFu);
        GRPX_DrawRect(bx - 2, by - 2, W + 4, H + 4, 0xFF08C5CEu);
        GRPX_DrawHLine(bx, by - 2, bx + W - 1, 0xFF00C5CCu);
        GRPX_DrawHLine(bx, by + H + 1, bx + W - 1, 0xFF00C5CCu);
    }
    SPR_Draw(s, bx + 2, by + pad);
    if (const SPRITE* e = Sprite(endSprite)) {
        // End caps are centred vertically on the box, one outside each side, the right one
        // mirrored.
        const int32_t ey = by - ((e->nHeight - H) >> 1);
        SPR_Draw(e, bx - e->nWidth, ey);
        SPR_DrawFlip(e, bx + W + e->nWidth - 1, ey, 1);
    }
}

// ---- Other ----

const char* UI_GetTableText(int32_t table, int32_t row) {
    // The row must hold at least two bytes; its first 16-bit value is the text index, and null is
    // returned when no row comes back.
    const uint8_t* r = EXCELDATA_GetRowSized(table, row, 2);
    return r != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(r))) : nullptr;
}

void UI_DrawAttributeGauage(int32_t x, int32_t y, int32_t labelRow, int32_t value, int32_t gaugeValue,
                            int32_t gaugeMaximum, uint32_t gaugeColor) {
    const char* label = UI_GetTableText(EXCELDATA_SYMBOLBASE, labelRow);
    if (label != nullptr) IMGFONT_DrawString(label, 1, x, y, 0, COLOR_nValue[10]);
    IMGFONT_DrawNumber(value, 1, x + 13, y, 0, COLOR_nValue[1]);
    SetColor(30, 84, 34);
    // A dark 32 by 3 backing bar sits six pixels below the label, with the gauge drawn over it.
    GRP_FillRect(x, y + 6, 32, 3);
    UI_DrawLeftGauge(x, y + 6, 32, 3, gaugeValue, gaugeMaximum, gaugeColor);
}

int32_t UI_DrawTextOnCenter(const char* text, int32_t width, int32_t extraHeight) {
    TEXTCTRL2 control{};
    // The text is laid out in a temporary control width wide; the block of height plus extraHeight
    // is centred on the screen.
    TEXTCTRL2_Set(&control, text, width, GRP_nDisplayH, 2, 1, 0, GRP_nColor, 1);
    // Two extra 13-pixel lines less 2 pixels, e.g. 3 lines give 63.
    const int32_t height = (control.nLineCount + 2) * 13 - 2;
    TEXTCTRL2_Draw(&control, (GRP_nDisplayW - width) >> 1, (GRP_nDisplayH - (height + extraHeight)) >> 1);
    TEXTCTRL2_Initialize(&control);
    return height;
}

void UI_DrawScrollBar(int32_t x, int32_t y, int32_t height, int32_t position, int32_t total, int32_t page,
                      int32_t mode) {
    // Nothing is drawn when everything fits, which also keeps total minus page above zero for the
    // division below.
    if (total <= page || mode != 0) return;
    GRPX_FillRect(x, y, 5, height, 0xFFAAAAAAu);
    const int64_t top = static_cast<int64_t>(y) + 1, area = static_cast<int64_t>(height) - 2;
    // Thumb length is proportional to the visible share but at least 6 pixels; step is its travel
    // per position in hundredths of a pixel.
    const int64_t length = std::max<int64_t>(area * page / total, 6);
    const int64_t step = (area - length) * 100 / (static_cast<int64_t>(total) - page);
    // Example: height 102, total 20, page 10 gives area 100, length 50, step 500 and 11 positions;
    // position 10 puts the thumb at top+50, ending on the last interior pixel.
    const int64_t positions = static_cast<int64_t>(total) - page + 1;
    // The thumb is measured from the nearer end, so the last position sits on the bottom pixel.
    const int64_t t = static_cast<int64_t>(position) * 2 < positions
                          ? top + position * step / 100
                          : top + area - (positions - position - 1) * step / 100 - length;
    const int32_t T = static_cast<int32_t>(t), L = static_cast<int32_t>(length);
    // Single-pixel tips and two-pixel shoulders round both ends, with the body L-4 pixels tall
    // between them.
    Dot(x + 2, T, kWhite);
    Dot(x + 1, T + 1, kWhite);
    Dot(x + 3, T + 1, kWhite);
    GRPX_FillRect(x + 1, T + 2, 3, L - 4, kWhite);
    Dot(x + 2, T + L - 1, kWhite);
    Dot(x + 1, T + L - 2, kWhite);
    Dot(x + 3, T + L - 2, kWhite);
}

void UI_DrawProcessing() {
    // A 154 by 91 panel centred on the display, with its outline inset four pixels.
    const int32_t x0 = (GRP_nDisplayW - 154) >> 1, y0 = (GRP_nDisplayH - 91) >> 1;
    UI_DrawPaperBox(10, x0, y0, 154, 91);
    UI_DrawMenuTextOutLine(84, 83, x0 + 4, y0 + 4, 146, 83);
    // "Processing" in Korean, EUC-KR.
    static const char kLabel[] = "\xC3\xB3\xB8\xAE\x20\xC1\xDF";
    UI_DrawBorderText(x0 + 77, y0 + 36, kLabel, GRP_GetPixelFromRGB(255, 255, 255), GRP_GetPixelFromRGB(167, 145, 134), 1);
    // Successive calls light 0, 1, … 10 lights, then start again.
    const uint32_t lit = UI_nNetTimer++ % 11;
    const SPRITE* on = Sprite(142);
    const SPRITE* off = Sprite(141);
    const int32_t sw = on != nullptr ? on->nWidth : 0;
    // Ten lights spaced by the lit sprite's width plus two, centred in the panel.
    const int32_t start = x0 + ((154 - (sw + 2) * 10) >> 1);
    for (uint32_t i = 0; i < 10; ++i) {
        const SPRITE* s = i < lit ? on : off;
        if (s != nullptr) SPR_Draw(s, start + static_cast<int32_t>(i) * (sw + 2), y0 + 54);
    }
}
