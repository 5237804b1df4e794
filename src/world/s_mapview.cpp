/*
 * Keeps the camera of the map view. The focus is the map pixel shown at the centre of the view,
 * clamped on each axis to limits that MAP_SetInformation derives from the map size, so
 * MAP_SetInformation must run for a map before any focus is set. MAP_SetFocus moves the focus,
 * records the scroll since the last paint, chooses between scrolling and a full repaint, and
 * refreshes the visible tile range. MAP_SetFocusMove starts a glide that MAP_MoveFocus advances
 * once per call, and MAP_ProcessShake plays a six-step shake through the same focus call. The rest
 * are cell queries on MAP_nBaseInfo, map-link lookups and map-to-screen conversion.
 */
#include "world/s_mapview.h"

#include <cstdint>

#include "character/s_character.h"
#include "engine/i_math.h"
#include "graphics/i_graphic.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_player.h"

int32_t MAP_nFocusX, MAP_nFocusY;
int32_t MAP_nFocusBX, MAP_nFocusEX, MAP_nFocusBY, MAP_nFocusEY;
uint8_t MAP_bDisplayWOver, MAP_bDisplayHOver;
int32_t MAP_nDisplayBTX, MAP_nDisplayETX, MAP_nDisplayBTY, MAP_nDisplayETY;
int32_t MAP_nDisplayBX, MAP_nDisplayBY;
int32_t MAP_nDisplayH;
int32_t MAP_nScrollDX, MAP_nScrollDY;
uint8_t MAP_bFocusMove;
int32_t MAP_nFocusMoveBX, MAP_nFocusMoveBY, MAP_nFocusMoveEX, MAP_nFocusMoveEY;
int32_t MAP_nFocusMoveGap, MAP_nFocusMoveFrame;
uint8_t MAP_nShakeType, MAP_nShakeFrame;

namespace {

constexpr int32_t kLongMove = 120;  // moves longer than this take about ten frames
constexpr int32_t kShakeFrames = 6;
constexpr int8_t kShakeOffset[kShakeFrames][2] = {{-8, -10}, {4, 8}, {-5, -6}, {5, 6}, {-2, -5}, {2, 3}};

// One axis of the view: map size in tiles, view size in pixels, and where its values live.
struct Axis {
    // Holds pointers into one axis's globals, so the same routines serve both width and height.
    int32_t tiles, view;
    int32_t *focus, *low, *high;
    uint8_t* over;
    int32_t *first, *last, *screen;
};

Axis XAxis() {
    return Axis{static_cast<int32_t>(MAP_nW), GRP_nDisplayW, &MAP_nFocusX, &MAP_nFocusBX, &MAP_nFocusEX,
                &MAP_bDisplayWOver, &MAP_nDisplayBTX, &MAP_nDisplayETX, &MAP_nDisplayBX};
}
Axis YAxis() {
    return Axis{static_cast<int32_t>(MAP_nH), MAP_nDisplayH, &MAP_nFocusY, &MAP_nFocusBY, &MAP_nFocusEY,
                &MAP_bDisplayHOver, &MAP_nDisplayBTY, &MAP_nDisplayETY, &MAP_nDisplayBY};
}

void SetAxisInformation(const Axis& a) {
    const int32_t size = a.tiles * 16, half = a.view >> 1;
    // A map no larger than the view is centred and never scrolls. With a view of 320 and 10 tiles
    // (160 pixels), the screen offset is 80 and the focus is pinned at 160. On a larger map the
    // focus runs from half a view in from one edge to half a view in from the other: 40 tiles (640
    // pixels) give 160 to 480.
    if (size <= a.view) {
        *a.over = 0;
        *a.low = *a.high = half;
        *a.screen = (a.view - size) >> 1;
        *a.first = 0;
        *a.last = a.tiles - 1;
    } else {
        *a.over = 1;
        *a.low = half;
        *a.high = size - half;
    }
}

void SetAxisDisplay(const Axis& a) {
    // A map that fits keeps the values SetAxisInformation fixed.
    if (!*a.over) return;
    const int32_t v = *a.focus - (a.view >> 1);  // the map pixel at the view's first screen pixel
    *a.first = v >> 4;
    *a.screen = *a.first * 16 - v;
    // Focus 200 with view 320 gives v 40, first tile 2 and screen offset -8, so half of tile 2 is
    // hidden. The last tile is (40 + 319) >> 4 = 22, capped at the map's last tile.
    const int32_t last = (v + a.view - 1) >> 4;
    *a.last = last < a.tiles - 1 ? last : a.tiles - 1;
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }
int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// True when the value has reached or passed the target coming from start.
bool Reached(int32_t value, int32_t start, int32_t target) {
    return target >= start ? value >= target : value <= target;
}

void SetEventArea(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool on) {
    // Cells outside the map are left alone.
    const int32_t bx = x0 > 0 ? x0 : 0, by = y0 > 0 ? y0 : 0;
    // An inverted rectangle, or one wholly outside the map, sets nothing.
    const int32_t ex = x1 < static_cast<int32_t>(MAP_nW) ? x1 : static_cast<int32_t>(MAP_nW) - 1;
    const int32_t ey = y1 < static_cast<int32_t>(MAP_nH) ? y1 : static_cast<int32_t>(MAP_nH) - 1;
    for (int32_t y = by; y <= ey; ++y) {
        for (int32_t x = bx; x <= ex; ++x) {
            if (on) {
                MAP_nBaseInfo[y][x] |= MAP_CELL_EVENT;
            } else {
                MAP_nBaseInfo[y][x] &= static_cast<uint8_t>(~MAP_CELL_EVENT);
            }
        }
    }
}

}  // namespace

void MAP_SetInformation() {
    SetAxisInformation(XAxis());
    SetAxisInformation(YAxis());
}

void MAP_SetDisplayInformation() {
    SetAxisDisplay(XAxis());
    SetAxisDisplay(YAxis());
}

int32_t MAP_GetValidFocusX(int32_t x) { return Clamp(x, MAP_nFocusBX, MAP_nFocusEX); }
int32_t MAP_GetValidFocusY(int32_t y) { return Clamp(y, MAP_nFocusBY, MAP_nFocusEY); }

void MAP_SetFocus(int32_t x, int32_t y) {
    // If the raw coordinates, or the clamped ones, equal the focus, nothing changes and the paint
    // type is kept.
    if (x == MAP_nFocusX && y == MAP_nFocusY) return;
    const int32_t cx = MAP_GetValidFocusX(x), cy = MAP_GetValidFocusY(y);
    if (cx == MAP_nFocusX && cy == MAP_nFocusY) return;
    // A scroll not yet painted: measure the next one from the focus the saved ground shows.
    if (MAP_nPaintType == MAP_PAINT_SCROLL) {
        // The scroll delta is old minus new, so adding it back restores the painted focus. Painted
        // at 100, moved to 104 (delta -4) and then to 108 before a paint, the delta becomes 100 -
        // 108 = -8.
        MAP_nFocusX += MAP_nScrollDX;
        MAP_nFocusY += MAP_nScrollDY;
    }
    MAP_nScrollDX = MAP_nFocusX - cx;
    MAP_nScrollDY = MAP_nFocusY - cy;
    // A move of a whole view width or height or more shares nothing with the saved ground, so it
    // forces a full repaint.
    if (MATH_Abs(MAP_nScrollDX) >= GRP_nDisplayW || MATH_Abs(MAP_nScrollDY) >= MAP_nDisplayH)
        MAP_nPaintType = MAP_PAINT_ALL;
    MAP_nFocusX = cx;
    MAP_nFocusY = cy;
    MAP_SetDisplayInformation();
    // A pending full repaint is never turned back into a scroll.
    if (MAP_nPaintType != MAP_PAINT_ALL) MAP_nPaintType = MAP_PAINT_SCROLL;
}

void MAP_SetFocusMove(int32_t x, int32_t y, int32_t gap) {
    if (gap <= 0) return;
    const int32_t tx = MAP_GetValidFocusX(x), ty = MAP_GetValidFocusY(y);
    if (tx == MAP_nFocusX && ty == MAP_nFocusY) return;
    const int32_t d = MATH_GetDistance(tx, ty, MAP_nFocusX, MAP_nFocusY);
    // A long move gets a step of a tenth of its distance: 300 pixels gives gap 30, about ten
    // frames. Shorter moves keep the caller's gap.
    if (d > kLongMove) gap = d / 10;
    MAP_nFocusMoveBX = MAP_nFocusX;
    MAP_nFocusMoveBY = MAP_nFocusY;
    MAP_nFocusMoveEX = tx;
    MAP_nFocusMoveEY = ty;
    MAP_nFocusMoveGap = gap;
    MAP_nFocusMoveFrame = 0;
    MAP_bFocusMove = 1;
}

void MAP_MoveFocus() {
    if (!MAP_bFocusMove) return;
    ++MAP_nFocusMoveFrame;
    const int32_t bx = MAP_nFocusMoveBX, by = MAP_nFocusMoveBY, ex = MAP_nFocusMoveEX, ey = MAP_nFocusMoveEY;
    // The distance covered is gap times frame, computed in 64 bits and measured from the start
    // point each frame, so rounding does not build up.
    const int64_t k = int64_t{MAP_nFocusMoveGap} * MAP_nFocusMoveFrame;
    int64_t dx = 0, dy = 0;
    bool arrived = false;
    if (bx == ex) {
        dy = k * Sign(ey - by);
    } else if (by == ey) {
        dx = k * Sign(ex - bx);
    } else {
        const int32_t d = MATH_GetDistance(bx, by, ex, ey);
        if (d == 0) {
            arrived = true;
        } else {
            // Diagonal steps split k along the line. From (0, 0) to (30, 40) with distance 50 and
            // gap 10, frame 2 gives (12, 16) and frame 5 gives (30, 40).
            dx = k * (ex - bx) / d;
            dy = k * (ey - by) / d;
        }
    }
    const int32_t cx = MAP_GetValidFocusX(static_cast<int32_t>(MATH_Clamp32(bx + dx)));
    const int32_t cy = MAP_GetValidFocusY(static_cast<int32_t>(MATH_Clamp32(by + dy)));
    // The glide ends when the clamped position reaches or passes the target on a moving axis, or
    // when nothing moves. It then lands exactly on the target.
    arrived = arrived || (dx == 0 && dy == 0) || (dx != 0 && Reached(cx, bx, ex)) || (dy != 0 && Reached(cy, by, ey));
    if (arrived) {
        MAP_SetFocus(ex, ey);
        MAP_bFocusMove = 0;
    } else {
        MAP_SetFocus(cx, cy);
    }
}

void MAP_SetShake(int32_t type) {
    MAP_nShakeType = static_cast<uint8_t>(type);
    MAP_nShakeFrame = 0;
}

void MAP_SetShakeOff() {
    MAP_InitializeShake();
    if (PLAYER_pActivePlayer != nullptr) MAP_SetFocus(PLAYER_pActivePlayer->x, PLAYER_pActivePlayer->y);
}

void MAP_InitializeShake() {
    MAP_nShakeType = 0;
    MAP_nShakeFrame = 0;
}

void MAP_ProcessShake() {
    if (MAP_bFocusMove) {
        MAP_SetShakeOff();
        return;
    }
    // Only type 1 is played; other types are stored but change nothing.
    if (MAP_nShakeType != 1) return;
    if (MAP_nShakeFrame >= kShakeFrames) {
        MAP_SetShakeOff();
        return;
    }
    // Each offset is added to the current focus. The six sum to (-4, -4) before clamping, and
    // MAP_SetShakeOff then re-centres on the active player.
    const int8_t* offset = kShakeOffset[MAP_nShakeFrame];
    MAP_SetFocus(MAP_nFocusX + offset[0], MAP_nFocusY + offset[1]);
    ++MAP_nShakeFrame;
}

bool MAP_IsInMap(int32_t tx, int32_t ty) {
    // A negative tile fails the first checks, and the unsigned compare covers the upper bound.
    return tx >= 0 && ty >= 0 && static_cast<uint32_t>(tx) < MAP_nW && static_cast<uint32_t>(ty) < MAP_nH;
}

int32_t MAP_IsBlocking(int32_t tx, int32_t ty) {
    // Cells outside the map count as open here, unlike in MAP_IsBlockingByPixel.
    return MAP_IsInMap(tx, ty) && (MAP_nBaseInfo[ty][tx] & MAP_CELL_BLOCKED) != 0 ? 1 : 0;
}

int32_t MAP_IsBlockingByPixel(int32_t x, int32_t y) {
    const int32_t w = static_cast<int32_t>(MAP_nW) * 16, h = static_cast<int32_t>(MAP_nH) * 16;
    // The tested box is 16 pixels centred on the point, and a point within 8 pixels of the map
    // edge counts as blocked.
    if (x < 8 || y < 8 || x > w - 8 || y > h - 8) return 1;
    // True when c mod 16 is 8, where the box fills exactly one tile. x 24 tests tile 1 only; x 20
    // tests tiles 0 and 1.
    auto centre = [](int32_t c) { return (c & 7) == 0 && ((c >> 3) & 1) == 1; };
    const int32_t x0 = centre(x) ? x >> 4 : (x - 8) >> 4, x1 = centre(x) ? x >> 4 : (x + 8) >> 4;
    const int32_t y0 = centre(y) ? y >> 4 : (y - 8) >> 4, y1 = centre(y) ? y >> 4 : (y + 8) >> 4;
    return MAP_IsBlocking(x0, y0) || MAP_IsBlocking(x1, y0) || MAP_IsBlocking(x0, y1) || MAP_IsBlocking(x1, y1) ? 1 : 0;
}

MAPLINK* MAP_FindMapLink(int32_t tx, int32_t ty, int32_t dir) {
    if (MAPSYSTEM_pLink == nullptr) return nullptr;
    for (int32_t i = 0; i < MAPSYSTEM_nLinkCount; ++i) {
        MAPLINK& link = MAPSYSTEM_pLink[i];
        // Bits 13-15 of nValue give the facing a link needs, and 4 accepts any direction. The
        // first matching link in the table wins.
        const int32_t facing = (link.nValue >> 13) & 7;
        if (link.x == tx && link.y == ty && (facing == dir || facing == 4)) return &link;
    }
    return nullptr;
}

MAPLINK* MAP_FindMapLinkNoDir(int32_t tx, int32_t ty) {
    if (MAPSYSTEM_pLink == nullptr) return nullptr;
    for (int32_t i = 0; i < MAPSYSTEM_nLinkCount; ++i) {
        MAPLINK& link = MAPSYSTEM_pLink[i];
        if (link.x == tx && link.y == ty) return &link;
    }
    return nullptr;
}

void MAP_SetEventAreaOn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { SetEventArea(x0, y0, x1, y1, true); }
void MAP_SetEventAreaOff(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { SetEventArea(x0, y0, x1, y1, false); }

int32_t MAP_GetWaitCoordDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Manhattan distance in 8-pixel steps: (0, 0) and (20, 9) give 2 + 1 = 3.
    return MATH_Abs((x0 >> 3) - (x1 >> 3)) + MATH_Abs((y0 >> 3) - (y1 >> 3));
}

// The pixel's tile column, counted from the first visible tile and times 16, plus the screen
// offset and the pixel within the tile. With first tile 2 and offset -8, map pixel 40 lands on
// screen 0.
int32_t MAP_GetScreenX(int32_t px) { return MAP_nDisplayBX + ((px >> 4) - MAP_nDisplayBTX) * 16 + (px & 15); }
int32_t MAP_GetScreenY(int32_t py) { return MAP_nDisplayBY + ((py >> 4) - MAP_nDisplayBTY) * 16 + (py & 15); }
