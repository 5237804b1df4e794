/*
 * Software rendering into the platform frame buffer. GRP_Initialize finds the pixel size, row
 * stride, colour masks and an off-screen back buffer, and picks RGB565 or platform colour
 * conversions. Primitives take coordinates relative to the display area, add its origin and clip
 * to both the clip rectangle and the display area. They write GRP_nColor through a pixel writer
 * that blends through the filter table whenever filters are pushed. Strings are drawn with the
 * font routines, and the back buffer holds whole-screen copies for saving, restoring and
 * scrolling.
 */
#include "graphics/i_graphic.h"

#include <algorithm>
#include <cstring>

#include "graphics/i_font.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/w_Graphic.h"

RZ_Handle GRP_MainFrameBuffer;
RZ_Handle GRP_BackFrameBuffer;
uint32_t GRP_nBPP;
uint32_t GRP_nBPL;
uint32_t GRP_nScreenWidth, GRP_nScreenHeight;
uint32_t GRP_nRedMask, GRP_nGreenMask, GRP_nBlueMask;
int32_t GRP_nDisplayBX, GRP_nDisplayBY;
int32_t GRP_nDisplayW, GRP_nDisplayH;
int32_t GRP_nDisplayEX, GRP_nDisplayEY;
int32_t GRP_nClipBX, GRP_nClipBY, GRP_nClipEX, GRP_nClipEY;
uint32_t GRP_nColor;
GRP_GetPixelFromRGBFunction GRP_procGetPixelFromRGB;
GRP_GetRGBFromPixelFunction GRP_procGetRGBFromPixel;
GRP_ConvertPaletteFunction GRP_procConvertPalette;
// Set by GRP_SaveLCD; while it is set, GAMESTATE_Draw skips painting the play field under other
// sub-states.
bool isSaveLcdOn;

namespace {

// Coordinates are widened before the origin is added, so no sum can overflow.
typedef int64_t Coord;

// Null when there is no buffer; every writer checks this before touching pixels.
uint8_t* main_pixels() {
    if (GRP_MainFrameBuffer == 0) return nullptr;
    return static_cast<uint8_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer));
}

uint8_t* back_pixels() {
    if (GRP_BackFrameBuffer == 0) return nullptr;
    return static_cast<uint8_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_BackFrameBuffer));
}

// Address of the pixel (x, y); the caller has clipped it into the buffer.
inline uint8_t* pixel_at(uint8_t* base, Coord x, Coord y) {
    // Example: at 2 bytes a pixel and 480 bytes a row, (10, 3) is 20 + 1440 = 1460 bytes in.
    return base + static_cast<size_t>(x) * GRP_nBPP + static_cast<size_t>(y) * GRP_nBPL;
}

inline bool in_clip(Coord x, Coord y) {
    return x >= GRP_nClipBX && x <= GRP_nClipEX && y >= GRP_nClipBY && y <= GRP_nClipEY;
}

// Reads and writes a pixel of GRP_nBPP (at most 4) bytes, little-endian.
inline uint32_t read_pixel_ex(const uint8_t* p) {
    uint32_t v = 0;
    // Only the first min(GRP_nBPP, 4) bytes are used, lowest byte first.
    uint32_t n = std::min<uint32_t>(GRP_nBPP, 4);
    for (uint32_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

inline void write_pixel_ex(uint8_t* p, uint32_t v) {
    uint32_t n = std::min<uint32_t>(GRP_nBPP, 4);
    for (uint32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One pixel blended through the current table: [destination >> 3][source >> 3] per channel.
inline uint32_t blend(uint32_t dst, uint32_t src) {
    // Each channel is reduced to 5 bits (e.g. 200 >> 3 = 25), so a table of 32 x 32 entries covers
    // every pair; the table value goes back through the pixel routine.
    uint32_t dr = 0, dg = 0, db = 0, sr = 0, sg = 0, sb = 0;
    GRP_procGetRGBFromPixel(dst, &dr, &dg, &db);
    GRP_procGetRGBFromPixel(src, &sr, &sg, &sb);
    uint32_t r = GRP_pFilter[((dr >> 3) & 31) * 32 + ((sr >> 3) & 31)];
    uint32_t g = GRP_pFilter[((dg >> 3) & 31) * 32 + ((sg >> 3) & 31)];
    uint32_t b = GRP_pFilter[((db >> 3) & 31) * 32 + ((sb >> 3) & 31)];
    return GRP_procGetPixelFromRGB(r, g, b);
}

// The pixel writer for a primitive: readies the blend table first when filters are pushed.
GRP_CopyPixelFunction prepare_writer() {
    if (GRP_nFilterCount > 0) GRP_MakeFilter();
    return GRP_GetCopyPixelFunction();
}

bool filtering() { return GRP_nFilterCount > 0; }

// Writes n pixels of the current colour from p on, stepping step bytes (2- and 4-byte pixels).
void write_run(uint8_t* p, Coord n, size_t step) {
    // The colour is taken from GRP_nColor once for the whole run; step is GRP_nBPP along a row and
    // GRP_nBPL down a column.
    uint32_t color = GRP_nColor;
    if (filtering()) {
        GRP_MakeFilter();
        if (GRP_nBPP == 2 && GRP_procGetRGBFromPixel == GRP_GetRGBFromPixel_565 &&
            GRP_procGetPixelFromRGB == GRP_GetPixelFromRGB_565) {
            // RGB565 in and out: the same three lookups without the per-pixel calls.
            const uint8_t* rowR = GRP_pFilter + ((color >> 11) & 31);
            // Each row pointer fixes the source index into the table, and adding destination * 32
            // then picks the entry, the same [destination][source] order as blend.
            const uint8_t* rowG = GRP_pFilter + ((color >> 6) & 31);
            const uint8_t* rowB = GRP_pFilter + (color & 31);
            for (Coord i = 0; i < n; ++i, p += step) {
                uint16_t d;
                std::memcpy(&d, p, 2);
                uint32_t r = rowR[((d >> 11) & 31) * 32], g = rowG[((d >> 6) & 31) * 32], b = rowB[(d & 31) * 32];
                d = static_cast<uint16_t>(GRP_GetPixelFromRGB_565(r, g, b));
                std::memcpy(p, &d, 2);
            }
            return;
        }
        GRP_CopyPixelFunction put = GRP_GetCopyPixelFunction();
        const uint8_t* src = reinterpret_cast<const uint8_t*>(&color);
        for (Coord i = 0; i < n; ++i, p += step) put(p, src);
        return;
    }
    // Without filters the run is a plain fill of 2 or 4 bytes a pixel; callers return before
    // reaching here for any other size.
    if (GRP_nBPP == 2) {
        uint16_t c = static_cast<uint16_t>(color);
        for (Coord i = 0; i < n; ++i, p += step) std::memcpy(p, &c, 2);
    } else {
        for (Coord i = 0; i < n; ++i, p += step) std::memcpy(p, &color, 4);
    }
}

void hline_abs(Coord x0, Coord y, Coord x1) {
    // The ends are ordered, then cut to the clip rectangle and display area; e.g. with clip 0 to
    // 239, a line from 250 down to -5 becomes 0 to 239.
    if (y < GRP_nClipBY || y > GRP_nClipEY) return;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max<Coord>({x0, GRP_nClipBX, GRP_nDisplayBX});
    x1 = std::min<Coord>({x1, GRP_nClipEX, GRP_nDisplayEX});
    if (x0 > GRP_nClipEX || x1 < GRP_nClipBX || x0 > x1) return;
    if (GRP_nBPP != 2 && GRP_nBPP != 4) return;
    uint8_t* base = main_pixels();
    if (base == nullptr) return;
    write_run(pixel_at(base, x0, y), x1 - x0 + 1, GRP_nBPP);
}

void vline_abs(Coord x, Coord y0, Coord y1) {
    if (x < GRP_nClipBX || x > GRP_nClipEX) return;
    if (y0 > y1) std::swap(y0, y1);
    y0 = std::max<Coord>({y0, GRP_nClipBY, GRP_nDisplayBY});
    y1 = std::min<Coord>({y1, GRP_nClipEY, GRP_nDisplayEY});
    if (y0 > GRP_nClipEY || y1 < GRP_nClipBY || y0 > y1) return;
    if (GRP_nBPP != 2 && GRP_nBPP != 4) return;
    uint8_t* base = main_pixels();
    if (base == nullptr) return;
    write_run(pixel_at(base, x, y0), y1 - y0 + 1, GRP_nBPL);
}

// The line's row at column x, or its column at row y (one truncating division each). The
// products are taken in 128 bits: far-off endpoints would overflow 64.
typedef __int128 Wide;
Coord line_y_at(Coord x, Coord x0, Coord y0, Coord dx, Coord dy) {
    // This is y = y0 + dy (x - x0) / dx written over one divisor; e.g. x0 = 0, y0 = 0, dx = 4, dy
    // = 2 at x = 3 gives (6 + 0) / 4 = 1.
    return static_cast<Coord>((Wide(dy) * (x - x0) + Wide(y0) * dx) / dx);
}
Coord line_x_at(Coord y, Coord x0, Coord y0, Coord dx, Coord dy) {
    return static_cast<Coord>((Wide(dx) * (y - y0) + Wide(x0) * dy) / dy);
}

}  // namespace

// --- pixel-format routines -------------------------------------------------------------------

uint32_t GRP_GetPixelFromRGB_565(uint32_t r, uint32_t g, uint32_t b) {
    // Keeps the top 5, 6 and 5 bits of r, g and b: (255, 128, 64) gives 0xF800 | 0x0400 | 0x0008 =
    // 0xFC08, which GRP_GetRGBFromPixel_565 turns back into (248, 128, 64).
    return ((r << 8) & 0xF800) | ((g << 3) & 0x07E0) | ((b >> 3) & 0x001F);
}

void GRP_GetRGBFromPixel_565(uint32_t p, uint32_t* r, uint32_t* g, uint32_t* b) {
    *r = (p >> 8) & 0xF8;
    *g = (p >> 3) & 0xFC;
    *b = (p << 3) & 0xF8;
}

void GRP_ConvertPalette_565(void* dst, const void* src, uint32_t count) {
    // The palette is already RGB565, so entries are moved as they are; memmove lets dst and src be
    // the same block.
    std::memmove(dst, src, static_cast<size_t>(count) * 2);
}

uint32_t GRP_GetPixelFromRGB_Default(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint32_t>(RZ_grpGetPixelFromRGB(r, g, b));
}

void GRP_GetRGBFromPixel_Default(uint32_t p, uint32_t* r, uint32_t* g, uint32_t* b) {
    RZ_Int rr = 0, gg = 0, bb = 0;
    RZ_grpGetRGBFromPixel(p, &rr, &gg, &bb);
    *r = static_cast<uint32_t>(rr);
    *g = static_cast<uint32_t>(gg);
    *b = static_cast<uint32_t>(bb);
}

void GRP_ConvertPalette_Default(void* dst, const void* src, uint32_t count) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    // Source entries are 2-byte little-endian RGB565, and each is written as one GRP_nBPP-byte
    // pixel in the platform format.
    for (uint32_t i = 0; i < count; ++i, s += 2, d += GRP_nBPP) {
        uint32_t c = static_cast<uint32_t>(s[0]) | (static_cast<uint32_t>(s[1]) << 8);
        uint32_t r, g, b;
        GRP_GetRGBFromPixel_565(c, &r, &g, &b);
        write_pixel_ex(d, GRP_GetPixelFromRGB_Default(r, g, b));
    }
}

// --- pixel writers ---------------------------------------------------------------------------

void GRP_CopyPixel_Normal2(uint8_t* dst, const uint8_t* src) { std::memcpy(dst, src, 2); }
void GRP_CopyPixel_Normal4(uint8_t* dst, const uint8_t* src) { std::memcpy(dst, src, 4); }
void GRP_CopyPixel_NormalEx(uint8_t* dst, const uint8_t* src) {
    std::memcpy(dst, src, std::min<uint32_t>(GRP_nBPP, 4));
}

void GRP_CopyPixel_Filter2(uint8_t* dst, const uint8_t* src) {
    uint16_t d, s;
    std::memcpy(&d, dst, 2);
    std::memcpy(&s, src, 2);
    uint16_t out = static_cast<uint16_t>(blend(d, s));
    std::memcpy(dst, &out, 2);
}

void GRP_CopyPixel_Filter4(uint8_t* dst, const uint8_t* src) {
    uint32_t d, s;
    std::memcpy(&d, dst, 4);
    std::memcpy(&s, src, 4);
    uint32_t out = blend(d, s);
    std::memcpy(dst, &out, 4);
}

void GRP_CopyPixel_FilterEx(uint8_t* dst, const uint8_t* src) {
    write_pixel_ex(dst, blend(read_pixel_ex(dst), read_pixel_ex(src)));
}

// Chosen on each call, since GRP_nFilterCount can change between calls.
GRP_CopyPixelFunction GRP_GetCopyPixelFunction() {
    if (GRP_nFilterCount > 0) {
        if (GRP_nBPP == 2) return GRP_CopyPixel_Filter2;
        if (GRP_nBPP == 4) return GRP_CopyPixel_Filter4;
        return GRP_CopyPixel_FilterEx;
    }
    if (GRP_nBPP == 2) return GRP_CopyPixel_Normal2;
    if (GRP_nBPP == 4) return GRP_CopyPixel_Normal4;
    return GRP_CopyPixel_NormalEx;
}

// --- set-up and state ------------------------------------------------------------------------

int32_t GRP_Initialize() {
    // If the screen or the back buffer is missing, 0 is returned and the later state is left
    // unset.
    GRP_MainFrameBuffer = RZ_grpGetScreenFrameBuffer(0);
    if (GRP_MainFrameBuffer == 0) return 0;

    RZ_GrpDisplayInfo info{};
    RZ_grpGetDisplayInfo(0, &info);
    uint32_t bufferBits = static_cast<uint32_t>(RZ_GRP_GET_FRAME_BUFFER_BPP(GRP_MainFrameBuffer));
    uint32_t bufferBPL = static_cast<uint32_t>(RZ_GRP_GET_FRAME_BUFFER_BPL(GRP_MainFrameBuffer));
    // The smaller of the buffer's and the display's depth and row length is used, so writes stay
    // within both; e.g. 16 bits gives GRP_nBPP 2.
    GRP_nBPP = std::min(bufferBits, info.bpp) / 8;
    GRP_nBPL = std::min(bufferBPL, info.bpl);
    GRP_nScreenWidth = static_cast<uint32_t>(RZ_GRP_GET_FRAME_BUFFER_WIDTH(GRP_MainFrameBuffer));
    GRP_nScreenHeight = static_cast<uint32_t>(RZ_GRP_GET_FRAME_BUFFER_HEIGHT(GRP_MainFrameBuffer));

    GRP_BackFrameBuffer = RZ_grpCreateOffScreenFrameBuffer(GRP_nScreenWidth, GRP_nScreenHeight);
    if (GRP_BackFrameBuffer == 0) return 0;

    // The masks are the pixels for pure red, green and blue. Exact RGB565 masks select the direct
    // routines; anything else goes through the platform calls.
    GRP_nRedMask = static_cast<uint32_t>(RZ_grpGetPixelFromRGB(255, 0, 0));
    GRP_nGreenMask = static_cast<uint32_t>(RZ_grpGetPixelFromRGB(0, 255, 0));
    GRP_nBlueMask = static_cast<uint32_t>(RZ_grpGetPixelFromRGB(0, 0, 255));
    if (GRP_nRedMask == 0xF800 && GRP_nGreenMask == 0x07E0 && GRP_nBlueMask == 0x001F) {
        GRP_procGetPixelFromRGB = GRP_GetPixelFromRGB_565;
        GRP_procGetRGBFromPixel = GRP_GetRGBFromPixel_565;
        GRP_procConvertPalette = GRP_ConvertPalette_565;
    } else {
        GRP_procGetPixelFromRGB = GRP_GetPixelFromRGB_Default;
        GRP_procGetRGBFromPixel = GRP_GetRGBFromPixel_Default;
        GRP_procConvertPalette = GRP_ConvertPalette_Default;
    }

    // The display area is set first because GRP_ResetClip copies it, and the colour needs the
    // conversion routine picked above.
    GRP_SetDisplayArea(0, 0, static_cast<int32_t>(GRP_nScreenWidth), static_cast<int32_t>(GRP_nScreenHeight));
    GRP_ResetClip();
    GRP_nColor = GRP_procGetPixelFromRGB(0, 0, 0);
    isSaveLcdOn = false;
    GRP_CreateFilter();
    GRP_InitializeColorTone();
    return 1;
}

// The area is cut to the frame buffer, so that nothing drawn through it can leave the buffer.
void GRP_SetDisplayArea(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Example on a 240-wide screen: x = -10, w = 50 gives BX 0 and EX 39 (width 40), while x =
    // 300, w = 10 gives BX 240, width 0 and EX 239, so nothing can be drawn.
    Coord width = GRP_nScreenWidth, height = GRP_nScreenHeight;
    Coord bx = std::clamp<Coord>(x, 0, width);
    Coord by = std::clamp<Coord>(y, 0, height);
    Coord ex = std::min<Coord>(static_cast<Coord>(x) + w - 1, width - 1);
    Coord ey = std::min<Coord>(static_cast<Coord>(y) + h - 1, height - 1);
    Coord cw = std::max<Coord>(0, ex - bx + 1);
    Coord ch = std::max<Coord>(0, ey - by + 1);
    GRP_nDisplayBX = static_cast<int32_t>(bx);
    GRP_nDisplayBY = static_cast<int32_t>(by);
    GRP_nDisplayW = static_cast<int32_t>(cw);
    GRP_nDisplayH = static_cast<int32_t>(ch);
    GRP_nDisplayEX = static_cast<int32_t>(bx + cw - 1);
    GRP_nDisplayEY = static_cast<int32_t>(by + ch - 1);
}

void GRP_SetClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // The clip becomes the intersection with the display area; when the two do not overlap, the
    // begin passes the end and in_clip rejects every point.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    GRP_nClipBX = std::max(x0, GRP_nDisplayBX);
    GRP_nClipBY = std::max(y0, GRP_nDisplayBY);
    GRP_nClipEX = std::min(x1, GRP_nDisplayEX);
    GRP_nClipEY = std::min(y1, GRP_nDisplayEY);
}

void GRP_ResetClip() {
    GRP_nClipBX = GRP_nDisplayBX;
    GRP_nClipBY = GRP_nDisplayBY;
    GRP_nClipEX = GRP_nDisplayEX;
    GRP_nClipEY = GRP_nDisplayEY;
}

// --- primitives ------------------------------------------------------------------------------

void GRP_DrawPixel(int32_t x, int32_t y) {
    // The arguments are relative to the display origin, but the clip is held in absolute
    // coordinates, so the origin is added before testing.
    Coord ax = static_cast<Coord>(x) + GRP_nDisplayBX;
    Coord ay = static_cast<Coord>(y) + GRP_nDisplayBY;
    if (!in_clip(ax, ay)) return;
    uint8_t* base = main_pixels();
    if (base == nullptr) return;
    uint32_t color = GRP_nColor;
    prepare_writer()(pixel_at(base, ax, ay), reinterpret_cast<const uint8_t*>(&color));
}

void GRP_DrawHLine(int32_t x0, int32_t y, int32_t x1) {
    hline_abs(static_cast<Coord>(x0) + GRP_nDisplayBX, static_cast<Coord>(y) + GRP_nDisplayBY,
              static_cast<Coord>(x1) + GRP_nDisplayBX);
}

void GRP_DrawVLine(int32_t x, int32_t y0, int32_t y1) {
    vline_abs(static_cast<Coord>(x) + GRP_nDisplayBX, static_cast<Coord>(y0) + GRP_nDisplayBY,
              static_cast<Coord>(y1) + GRP_nDisplayBY);
}

void GRP_DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Vertical and horizontal lines go through the run writers, which clip by range.
    if (x0 == x1) {
        GRP_DrawVLine(x0, y0, y1);
        return;
    }
    if (y0 == y1) {
        GRP_DrawHLine(x0, y0, x1);
        return;
    }
    Coord ax0 = static_cast<Coord>(x0) + GRP_nDisplayBX, ay0 = static_cast<Coord>(y0) + GRP_nDisplayBY;
    Coord ax1 = static_cast<Coord>(x1) + GRP_nDisplayBX, ay1 = static_cast<Coord>(y1) + GRP_nDisplayBY;
    Coord dx = ax1 - ax0, dy = ay1 - ay0;

    Coord sx, sy, ex, ey;
    // Only when an end lies outside the clip are the points where the line crosses the clipped box
    // searched for.
    if (in_clip(ax0, ay0) && in_clip(ax1, ay1)) {
        sx = ax0, sy = ay0, ex = ax1, ey = ay1;
    } else {
        // The part of the bounding box inside the clip and the display area.
        Coord bx = std::max<Coord>({std::min(ax0, ax1), GRP_nClipBX, GRP_nDisplayBX});
        Coord rx = std::min<Coord>({std::max(ax0, ax1), GRP_nClipEX, GRP_nDisplayEX});
        Coord by = std::max<Coord>({std::min(ay0, ay1), GRP_nClipBY, GRP_nDisplayBY});
        Coord ry = std::min<Coord>({std::max(ay0, ay1), GRP_nClipEY, GRP_nDisplayEY});
        // A line whose box misses the clip would otherwise find points on its extension.
        if (bx > rx || by > ry) return;
        // Candidates are where the line meets the box's left, right, top and bottom edges. The
        // first two that lie inside the clip become the ends; fewer than two means the line misses
        // the clip.
        const Coord cand[4][2] = {
            {bx, line_y_at(bx, ax0, ay0, dx, dy)},
            {rx, line_y_at(rx, ax0, ay0, dx, dy)},
            {line_x_at(by, ax0, ay0, dx, dy), by},
            {line_x_at(ry, ax0, ay0, dx, dy), ry},
        };
        Coord pts[2][2];
        int found = 0;
        for (int i = 0; i < 4 && found < 2; ++i) {
            if (in_clip(cand[i][0], cand[i][1])) {
                pts[found][0] = cand[i][0];
                pts[found][1] = cand[i][1];
                ++found;
            }
        }
        if (found < 2) return;
        sx = pts[0][0], sy = pts[0][1], ex = pts[1][0], ey = pts[1][1];
    }

    uint8_t* base = main_pixels();
    if (base == nullptr) return;
    GRP_CopyPixelFunction put = prepare_writer();
    uint32_t color = GRP_nColor;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(&color);

    // Steps along the longer axis, adding the shorter length to err at each pixel and stepping the
    // other axis when err reaches n. Example (0, 0) to (4, 2): n is 4, m is 2 and err starts at 2,
    // giving (0,0), (1,1), (2,1), (3,2), (4,2).
    Coord adx = sx > ex ? sx - ex : ex - sx;
    Coord ady = sy > ey ? sy - ey : ey - sy;
    Coord stepX = ex < sx ? -1 : 1;
    Coord stepY = ey < sy ? -1 : 1;
    bool majorY = adx < ady;
    Coord n = majorY ? ady : adx;
    Coord m = majorY ? adx : ady;
    Coord err = n >> 1;
    Coord x = sx, y = sy;
    for (Coord i = 0; i <= n; ++i) {
        put(pixel_at(base, x, y), src);
        err += m;
        if (err >= n) {
            err -= n;
            if (majorY) x += stepX;
            else y += stepY;
        }
        if (majorY) y += stepY;
        else x += stepX;
    }
}

void GRP_DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Four clipped lines at the edges; the right and bottom edges are x + w - 1 and y + h - 1.
    if (w < 1 || h < 1) return;
    Coord l = x, t = y, r = static_cast<Coord>(x) + w - 1, b = static_cast<Coord>(y) + h - 1;
    Coord ox = GRP_nDisplayBX, oy = GRP_nDisplayBY;
    hline_abs(l + ox, t + oy, r + ox);
    hline_abs(l + ox, b + oy, r + ox);
    vline_abs(l + ox, t + oy, b + oy);
    vline_abs(r + ox, t + oy, b + oy);
}

void GRP_FillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w < 1 || h < 1) return;
    Coord bx = static_cast<Coord>(x) + GRP_nDisplayBX, by = static_cast<Coord>(y) + GRP_nDisplayBY;
    Coord ex = bx + w - 1, ey = by + h - 1;
    bx = std::max<Coord>({bx, GRP_nClipBX, GRP_nDisplayBX});
    by = std::max<Coord>({by, GRP_nClipBY, GRP_nDisplayBY});
    ex = std::min<Coord>({ex, GRP_nClipEX, GRP_nDisplayEX});
    ey = std::min<Coord>({ey, GRP_nClipEY, GRP_nDisplayEY});
    Coord cw = ex - bx + 1, ch = ey - by + 1;
    if (cw < 1 || ch < 1) return;
    if (GRP_nBPP != 2 && GRP_nBPP != 4) return;
    uint8_t* base = main_pixels();
    if (base == nullptr) return;
    uint8_t* first = pixel_at(base, bx, by);
    // Blending depends on each destination pixel, so with filters every row is written on its own;
    // without them the first row is copied down row by row.
    if (filtering()) {
        for (Coord row = 0; row < ch; ++row) write_run(first + static_cast<size_t>(row) * GRP_nBPL, cw, GRP_nBPP);
        return;
    }
    write_run(first, cw, GRP_nBPP);
    size_t rowBytes = static_cast<size_t>(cw) * GRP_nBPP;
    for (Coord row = 1; row < ch; ++row) std::memcpy(first + static_cast<size_t>(row) * GRP_nBPL, first, rowBytes);
}

uint32_t GRP_GetPixelFromRGB(uint32_t r, uint32_t g, uint32_t b) {
    return GRP_procGetPixelFromRGB != nullptr ? GRP_procGetPixelFromRGB(r, g, b) : 0;
}

// Also leaves GRP_nColor set to the clear colour, and fills only what the current clip allows.
void GRP_Clear(uint32_t r, uint32_t g, uint32_t b) {
    if (GRP_procGetPixelFromRGB == nullptr) return;
    GRP_nColor = GRP_procGetPixelFromRGB(r, g, b);
    GRP_FillRect(0, 0, GRP_nDisplayW, GRP_nDisplayH);
}

// Inside a textured frame the buffer becomes the frame's background; outside one it is
// presented by itself.
void GRP_Flush() {
    if (GRPX_GetFlag())
        GRPX_Flush();
    else
        GRPX_FlushAll();
}

// --- strings ---------------------------------------------------------------------------------

void GRP_DrawString(const char* str, int32_t x, int32_t y, int32_t anchor) {
    if (str == nullptr) return;
    GRP_DrawSubString(str, 0, static_cast<uint32_t>(std::strlen(str)), x, y, anchor);
}

void GRP_DrawSubString(const char* str, uint32_t start, uint32_t len, int32_t x, int32_t y, int32_t anchor) {
    if (str == nullptr) return;
    size_t length = std::strlen(str);
    if (start >= length) return;
    len = static_cast<uint32_t>(std::min<size_t>(len, length - start));
    // The pen moves with wrapping arithmetic; far-off pens simply draw nothing.
    uint32_t pen = static_cast<uint32_t>(x);
    // A right anchor puts the last pixel at x, and a centre anchor subtracts half the width: width
    // 21 anchored right at 100 starts at 80 and ends at 100.
    if (anchor == GRP_ANCHOR_RIGHT || anchor == GRP_ANCHOR_CENTER) {
        int32_t width = FONT_GetSubStringWidth(str, start, len);
        pen -= static_cast<uint32_t>(anchor == GRP_ANCHOR_RIGHT ? width - 1 : width / 2);
    }
    const uint8_t* s = reinterpret_cast<const uint8_t*>(str);
    size_t end = static_cast<size_t>(start) + len;
    for (size_t i = start; i < end;) {
        uint8_t c = s[i];
        if (c >= 0x80) {
            // The byte after a lead byte exists: at worst it is the terminating zero.
            uint16_t code = static_cast<uint16_t>((c << 8) | s[i + 1]);
            GRP_PutHanChar(static_cast<int32_t>(pen), y, code);
            // The pen advances 9 for a two-byte character, 4 for a space and 6 for any other byte.
            pen += 9;
            i += 2;
        } else if (c == ' ') {
            pen += 4;
            ++i;
        } else {
            GRP_PutAsciiChar(static_cast<int32_t>(pen), y, c);
            pen += 6;
            ++i;
        }
    }
}

// --- whole-screen copies ---------------------------------------------------------------------

void GRP_SaveLCD() {
    uint8_t* main = main_pixels();
    uint8_t* back = back_pixels();
    if (main == nullptr || back == nullptr) return;
    // The whole screen, GRP_nBPL bytes a row, goes to the back buffer; GRP_RestoreLCD does not
    // clear isSaveLcdOn.
    std::memcpy(back, main, static_cast<size_t>(GRP_nBPL) * GRP_nScreenHeight);
    isSaveLcdOn = true;
}

void GRP_RestoreLCD() {
    uint8_t* main = main_pixels();
    uint8_t* back = back_pixels();
    if (main == nullptr || back == nullptr) return;
    std::memcpy(main, back, static_cast<size_t>(GRP_nBPL) * GRP_nScreenHeight);
}

// A shift of a whole screen or more leaves nothing to copy and changes nothing.
void GRP_ScrollLCD(int32_t dx, int32_t dy) {
    uint8_t* main = main_pixels();
    uint8_t* back = back_pixels();
    if (main == nullptr || back == nullptr) return;
    // Copies the back buffer into the main one shifted by (dx, dy); the strip uncovered by the
    // shift keeps what the main buffer held. Example on 240 x 320: dx 10, dy -5 copies a 230 x 315
    // block from (0, 5) to (10, 0).
    Coord adx = dx < 0 ? -static_cast<Coord>(dx) : dx;
    Coord ady = dy < 0 ? -static_cast<Coord>(dy) : dy;
    Coord w = static_cast<Coord>(GRP_nScreenWidth) - adx;
    Coord h = static_cast<Coord>(GRP_nScreenHeight) - ady;
    if (w < 1 || h < 1) return;
    Coord dstX = std::max<Coord>(0, dx), dstY = std::max<Coord>(0, dy);
    Coord srcX = dstX - dx, srcY = dstY - dy;
    size_t rowBytes = static_cast<size_t>(w) * GRP_nBPP;
    uint8_t* d = pixel_at(main, dstX, dstY);
    const uint8_t* s = pixel_at(back, srcX, srcY);
    // When a row spans the full stride (dx 0 and no row padding), the block is copied in one go.
    if (rowBytes == GRP_nBPL) {
        std::memcpy(d, s, rowBytes * static_cast<size_t>(h));
        return;
    }
    for (Coord row = 0; row < h; ++row, d += GRP_nBPL, s += GRP_nBPL) std::memcpy(d, s, rowBytes);
}
