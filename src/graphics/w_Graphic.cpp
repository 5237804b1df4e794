/*
 * Puts the textured layer's calls onto the 2D library's flat interface, adding the anchoring of
 * parts, the global scale and rotation, the lookup of font indices and the conversion of colours
 * and percentages. Caller values pass through the small helpers below (AnchorX, FontOf, Channel16,
 * AlphaByte) into SGL calls; the clip rectangle is written straight into the library's SGL_CLIP.
 * The file keeps the frame flag, the scale, the rotation and the five fonts with their line
 * heights. GRPX_Init should follow SGL_grpInitialize, since font creation without a device gives
 * null fonts, and each textured frame runs from GRPX_Start to GRPX_End.
 */
#include "graphics/w_Graphic.h"

#include "engine/i_gameloader.h"

#include "graphics/i_graphic.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "platform/RZ_graphic.h"
#include "touch/vp_control.h"

uint8_t GRPX_Use_Flag = 0;
int32_t GRPX_Scale = 100;
int32_t GRPX_Rotate = 0;
// Filled only by GRPX_CreateFont; a null entry makes every text call for that index draw and
// measure nothing.
SGL_Font* GRPX_Font[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
int32_t GRPX_FontHeight[5] = {0, 0, 0, 0, 0};

namespace {

const char kFontFace[] = "HelveticaNeue";
const int32_t kFontCount = 5;
// Point size and line height of each font index.
const int32_t kFontPoints[kFontCount] = {10, 12, 20, 14, 8};
// Font 4 is made at 8 points but has a line height of 0, so GRPX_GetFontHeight(4) answers 0.
const int32_t kFontLines[kFontCount] = {12, 14, 22, 16, 0};
// Wrap width of the one-line text draws (the long draws wrap at the library's 1024).
const int32_t kLineWrap = 256;

// Wrapping 32-bit arithmetic.
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// The x of a part's left edge before its offset, by the anchor: 1 puts the right edge at x,
// 2 centres the part on x (half the width rounded down); any other value keeps x.
int32_t AnchorX(int32_t x, int32_t w, int32_t anchor) {
    // Sub wraps instead of overflowing. With x 100 and w 41, anchor 1 gives 59 and anchor 2 gives
    // 100 - 20 = 80.
    if (anchor == 1) return Sub(x, w);
    if (anchor == 2) return Sub(x, w >> 1);
    return x;
}

// The font of an index; null for an index outside 0 to 4, which then draws and measures nothing.
SGL_Font* FontOf(int32_t font) { return font >= 0 && font < kFontCount ? GRPX_Font[font] : nullptr; }

// A 0 to 255 channel as a 16.16 value.
int32_t Channel16(int64_t v) {
    // Worked in 64 bits, so no in-range channel overflows. 255 gives 65536 (1.0) and 128 gives
    // 32896, truncated down from 32896.5; results outside 32 bits wrap.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v * 65536 / 255)));
}

// The alpha byte of an opacity in per cent.
uint32_t AlphaByte(int32_t opacity) { return static_cast<uint32_t>(static_cast<int64_t>(opacity) * 255 / 100) & 255u; }

}  // namespace

// ---- The textured frame ----

void GRPX_Init() {
    GRPX_ReSetClip();
    GRPX_CreateFont();
}

void GRPX_Destroy() { GRPX_DestroyFont(); }

void GRPX_Start() {
    GRPX_SetFlag(1);
    GRP_Flush();
}

void GRPX_End() {
    // The frame is presented while the flag still reads 1; the flag drops only afterwards.
    SGL_Flush();
    GRPX_SetFlag(0);
}

void GRPX_SetFlag(uint8_t flag) { GRPX_Use_Flag = flag; }

uint8_t GRPX_GetFlag() { return GRPX_Use_Flag; }

void GRPX_Flush() { SGL_FrameBufferToScreen(); }

// The flush operation of the graphics function table is SGL_grpFlushLcd once the 2D library is
// set up; before that (or in a run without GL) whatever the platform put there presents the
// software frame buffer. Both ignore the arguments.
void GRPX_FlushAll() {
    // The table entry can be empty before any platform or library set-up, so it is tested before
    // the call.
    if (__RZ_grpFlushLcd != nullptr) __RZ_grpFlushLcd(0, 0, 0, 0, 0, 0);
}

void GRPX_SetClip(int32_t x, int32_t y, int32_t w, int32_t h) {
    SGL_CLIP[0] = x;
    SGL_CLIP[1] = y;
    SGL_CLIP[2] = w;
    SGL_CLIP[3] = h;
}

// Only x is written. Clipping is on only while x and y are both 0 or more, so -1 is enough to
// switch it off, and y, w and h keep stale values until the next GRPX_SetClip writes all four.
void GRPX_ReSetClip() { SGL_CLIP[0] = -1; }

int32_t GRPX_GetScreenWidth() { return SGL_GetScreenWidth(); }

int32_t GRPX_GetScreenHeight() { return SGL_GetScreenHeight(); }

int32_t GRPX_FromFrameX(int32_t x) {
    const int64_t frame = GRP_nScreenWidth, screen = GRPX_GetScreenWidth();
    // Scales by screen / frame in 64 bits, so x * screen cannot overflow. A frame 240 wide on a
    // 480 screen maps x 100 to 200. If either size is 0 or less, x comes back unchanged.
    return frame > 0 && screen > 0 ? static_cast<int32_t>(x * screen / frame) : x;
}

int32_t GRPX_FromFrameY(int32_t y) {
    const int64_t frame = GRP_nScreenHeight, screen = GRPX_GetScreenHeight();
    return frame > 0 && screen > 0 ? static_cast<int32_t>(y * screen / frame) : y;
}

// ---- Images and parts ----

SGL_Texture* GRPX_LoadImage(const char* name) {
    SGL_Texture* image = SGL_CreateTexture(name);
    // A screen that reads a bundle image when it opens names a damaged or missing one then
    // (with a device to make it on).
    if (image == nullptr && name != nullptr && g_pSGLDevice != nullptr) GAMELOADER_ReportFile(name, false);
    return image;
}

void GRPX_UnLoadImage(SGL_Texture* image) {
    if (image != nullptr) SGL_DeleteTexture(image);
}

void GRPX_Draw(SGL_Texture* image, int32_t x, int32_t y, int32_t mode) { SGL_DrawTexture(image, x, y, mode); }

void GRPX_DrawPart(SGL_Texture* image, int32_t x, int32_t y, const IMGLOC* loc, int32_t anchor, int32_t mode,
                   int32_t transparency) {
    // A null record draws nothing instead of being read.
    if (loc == nullptr) return;
    GRPX_DrawPartEx(image, x, y, loc->sx, loc->sy, loc->w, loc->h, loc->ox, loc->oy, anchor, mode, transparency);
}

void GRPX_DrawPartEx(SGL_Texture* image, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                     int32_t ox, int32_t oy, int32_t anchor, int32_t mode, int32_t transparency) {
    // The anchor moves only x; y stays the top. Scale and rotation come from the globals, not the
    // caller.
    SGL_DrawTexturePartEx(image, AnchorX(x, w, anchor), y, sx, sy, w, h, ox, oy, mode, transparency, GRPX_Scale,
                          GRPX_Rotate);
}

void GRPX_DrawPartFlipEx(SGL_Texture* image, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                         int32_t ox, int32_t oy, int32_t anchor, int32_t mode, int32_t transparency, int32_t axis) {
    // Axis 0 negates the horizontal scale to mirror left to right, and any other axis negates the
    // vertical one. The magnitude is fixed at 100, so GRPX_Scale does not apply to flips.
    const int32_t scaleX = axis == 0 ? -100 : 100;
    const int32_t scaleY = axis == 0 ? 100 : -100;
    SGL_DrawTexturePartFlip(image, AnchorX(x, w, anchor), y, sx, sy, w, h, ox, oy, mode, transparency, scaleX, scaleY,
                            GRPX_Rotate);
}

void GRPX_DrawPartExWithMask(SGL_Texture* image, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                             SGL_Texture* mask, int32_t maskSx, int32_t maskSy, int32_t ox, int32_t oy, int32_t mode,
                             int32_t transparency, int32_t scale, int32_t rotate) {
    // No anchor is applied here, and the caller's scale and rotation replace GRPX_Scale and
    // GRPX_Rotate.
    SGL_DrawTexturePartWithMask(image, x, y, sx, sy, w, h, mask, maskSx, maskSy, ox, oy, mode, transparency, scale,
                                rotate);
}

// ---- Virtual-pad objects ----

void GRPX_DrawObject(const VPOBJECT* object) { SGL_DrawVPObject(object); }

void GRPX_SetObjectRotate(VPOBJECT* object, int32_t degrees) {
    if (object != nullptr) object->rotate = degrees;
}

void GRPX_SetObjectAlpha(VPOBJECT* object, int32_t transparency) {
    if (object != nullptr) object->alpha = transparency;
}

// A null object reads as 0, which is fully opaque.
int32_t GRPX_GetObjectAlpha(const VPOBJECT* object) { return object != nullptr ? object->alpha : 0; }

void GRPX_DrawObjectEx(const VPOBJECT* object, SGL_Texture* image, int32_t x, int32_t y, const IMGLOC* loc) {
    if (loc == nullptr) return;
    GRPX_DrawObjectEx2(object, image, x, y, loc->sx, loc->sy, loc->w, loc->h, loc->ox, loc->oy);
}

void GRPX_DrawObjectEx2(const VPOBJECT* object, SGL_Texture* image, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t w, int32_t h, int32_t ox, int32_t oy) {
    if (object == nullptr) return;
    // The transparency is taken from the object itself, so only the image, position and part are
    // replaced.
    GRPX_DrawObjectEx3(object, image, x, y, sx, sy, w, h, ox, oy, object->alpha);
}

void GRPX_DrawObjectEx3(const VPOBJECT* object, SGL_Texture* image, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t w, int32_t h, int32_t ox, int32_t oy, int32_t transparency) {
    if (object == nullptr) return;
    // Works on a copy so the caller's object keeps its own fields. Scale, rotation and mode still
    // come from the original.
    VPOBJECT copy = *object;
    copy.texture = image;
    copy.x = x;
    copy.y = y;
    copy.sx = sx;
    copy.sy = sy;
    copy.w = w;
    copy.h = h;
    copy.ox = ox;
    copy.oy = oy;
    copy.alpha = transparency;
    SGL_DrawVPObject(&copy);
}

// ---- Fonts and text ----

void GRPX_CreateFont() {
    // Fonts are created in the order 0, 1, 3, 2, 4, but each index still gets its own point size
    // and line height from the tables.
    static const int32_t kOrder[kFontCount] = {0, 1, 3, 2, 4};
    for (int32_t i : kOrder) {
        // A second creation replaces the fonts rather than leaking them.
        if (GRPX_Font[i] != nullptr) SGL_grpDestroyFont(GRPX_Font[i]);
        GRPX_Font[i] = SGL_grpCreateFont(kFontFace, kFontPoints[i]);
        // The height is set even when creation gave a null font.
        GRPX_FontHeight[i] = kFontLines[i];
    }
}

void GRPX_DestroyFont() {
    for (SGL_Font*& font : GRPX_Font) {
        if (font != nullptr) SGL_grpDestroyFont(font);
        // Each entry is cleared so that a later create or destroy does not release the same font
        // twice.
        font = nullptr;
    }
}

void GRPX_DrawString(const char* text, int32_t x, int32_t y, int32_t anchor) {
    // Always font 1, with -1 as the length for the whole text.
    SGL_grpDrawStringInRectWithFontEx(x, y, kLineWrap, text, -1, FontOf(1), anchor);
}

void GRPX_DrawSubStringWithFont(const char* text, int32_t length, int32_t x, int32_t y, int32_t anchor,
                                int32_t font) {
    SGL_grpDrawStringInRectWithFontEx(x, y, kLineWrap, text, length, FontOf(font), anchor);
}

void GRPX_DrawSubStringWithFont2(const char* text, int32_t length, int32_t x, int32_t y, int32_t anchor,
                                 int32_t font) {
    // Goes through the library's long draw, which wraps at 1024 rather than kLineWrap.
    SGL_grpDrawStringWithFont(x, y, text, length, FontOf(font), anchor);
}

void GRPX_DrawStringWithFont(const char* text, int32_t x, int32_t y, int32_t anchor, int32_t font) {
    SGL_grpDrawStringWithFont(x, y, text, -1, FontOf(font), anchor);
}

SGL_Texture_Text* GRPX_CreateStringImage(const char* text, int32_t width, int32_t alignment, int32_t font) {
    // The library takes the width first and the font after the length, so the arguments are
    // reordered here.
    return SGL_grpCreateStringImageInRect(width, text, -1, FontOf(font), alignment);
}

int32_t GRPX_GetStringImageWidth(SGL_Texture_Text* image) { return SGL_grpGetStringImageWidth(image); }

int32_t GRPX_GetStringImageHeight(SGL_Texture_Text* image) { return SGL_grpGetStringImageHeight(image); }

void GRPX_DrawStringImage(SGL_Texture_Text* image, int32_t x, int32_t y, int32_t anchor) {
    SGL_grpDrawStringImage(x, y, image, anchor);
}

void GRPX_DrawStringImageEx(SGL_Texture_Text* image, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                            int32_t h, int32_t anchor) {
    SGL_grpDrawStringImageEx(x, y, sx, sy, w, h, image, anchor);
}

void GRPX_DestroyStringImage(SGL_Texture_Text* image) { SGL_grpDestroyStringImageInRect(image); }

int32_t GRPX_GetTextWidthWithFont(const char* text, int32_t length, int32_t font) {
    return SGL_grpGetStringWidthWithFont(FontOf(font), text, length);
}

int32_t GRPX_GetTextWidthInRectWithFont(const char* text, int32_t length, int32_t width, int32_t font) {
    return SGL_grpGetStringWidthInRectWithFont(FontOf(font), text, length, width);
}

// Read from the table filled at creation, not from the font, so it answers even when the font is
// null.
int32_t GRPX_GetFontHeight(int32_t font) { return font >= 0 && font < kFontCount ? GRPX_FontHeight[font] : 0; }

int32_t GRPX_GetFontSize(int32_t font) {
    switch (font) {
    // Hard-coded values that match kFontPoints for 0 to 3; font 4, made at 8 points, falls to the
    // default 0.
    case 0: return 10;
    case 1: return 12;
    case 2: return 20;
    case 3: return 14;
    default: return 0;
    }
}

void GRPX_SetFontColor(uint32_t color) {
    // Red is the low byte, then green, then blue. The top byte is dropped, so the font alpha set
    // elsewhere stays.
    SGL_grpFontColor(Channel16(color & 255u), Channel16((color >> 8) & 255u), Channel16((color >> 16) & 255u));
}

void GRPX_SetFontColorFromRGB(int32_t red, int32_t green, int32_t blue) {
    SGL_grpFontColor(Channel16(red), Channel16(green), Channel16(blue));
}

// The percentage becomes a byte and then 16.16. Opacity 50 gives byte 127 and then 32639. Values
// above 100 wrap through the & 255, so 200 gives 254.
void GRPX_SetFontAlpha(int32_t opacity) { SGL_grpFontAlpha(Channel16(AlphaByte(opacity))); }

// ---- Shapes and colours ----

void GRPX_FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) { SGL_grpFillRect(x, y, w, h, color); }

void GRPX_DrawRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) { SGL_grpDrawRect(x, y, w, h, color); }

void GRPX_DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    SGL_grpDrawLine(x1, y1, x2, y2, color);
}

void GRPX_DrawHLine(int32_t x1, int32_t y, int32_t x2, uint32_t color) { SGL_grpDrawLine(x1, y, x2, y, color); }

uint32_t GRPX_GetColorFromGRP(int32_t color) { return GRPX_GetColorFromGRPWithAlpha(color, 100); }

uint32_t GRPX_GetColorFromGRPWithAlpha(int32_t color, int32_t opacity) {
    // Only the low 16 bits count. Each channel is shifted up without filling its low bits, so
    // 0xFFFF at opacity 100 gives 0xFFF8FCF8.
    const uint32_t v = static_cast<uint32_t>(color) & 0xFFFFu;
    const uint32_t red = ((v >> 11) & 31u) * 8u;
    const uint32_t green = ((v >> 5) & 63u) * 4u;
    const uint32_t blue = (v & 31u) * 8u;
    return (AlphaByte(opacity) << 24) | (blue << 16) | (green << 8) | red;
}

void GRPX_Reset() {
    // Fonts are released and heights cleared, but the clip rectangle in SGL_CLIP is left as it
    // was.
    GRPX_DestroyFont();
    for (int32_t& h : GRPX_FontHeight) h = 0;
    GRPX_Use_Flag = 0;
    GRPX_Scale = 100;
    GRPX_Rotate = 0;
}
