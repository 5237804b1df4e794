/*
 * Keeps up to WEATHERSYSTEM_SIZE weather sprites at map positions, in a pool made once by Create
 * and emptied by Initialize. Kinds 0 and 2 drift sideways: Add sets them moving toward the map's
 * other half, and Process moves them one pixel every other frame, wrapping them round past the
 * map's edges. Draw skips sprites outside the view and its margin, and draws each kind's sprite
 * under its own blend filter.
 */
#include "world/s_weather.h"

#include "engine/i_appinfo.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "world/s_map.h"

WEATHER* WEATHERSYSTEM_pPool;
int32_t WEATHERSYSTEM_nCount;

namespace {

constexpr int32_t kSpritePack = 9;
constexpr int32_t kFirstSprite = 159;
constexpr int32_t kKindCount = 4;
constexpr uint8_t kFilter[kKindCount] = {5, 6, 1, 11};  // screen, colour dodge, multiply, overlay
constexpr int32_t kWrap = 50;    // pixels beyond the map where a drifting sprite turns up again
constexpr int32_t kMargin = 100; // pixels around the view whose sprites are drawn

// Only kinds 0 and 2 move; the others stay where they were added.
bool Drifts(int32_t kind) { return kind == 0 || kind == 2; }
// Map width in pixels, 16 per unit of MAP_nW.
int32_t MapWidth() { return static_cast<int32_t>(MAP_nW) * 16; }

}  // namespace

void WEATHERSYSTEM_Create() {
    WEATHERSYSTEM_pPool = static_cast<WEATHER*>(MEM_Malloc(sizeof(WEATHER) * WEATHERSYSTEM_SIZE));
    WEATHERSYSTEM_Initialize();
}

void WEATHERSYSTEM_Initialize() { WEATHERSYSTEM_nCount = 0; }

int32_t WEATHERSYSTEM_AddEx(int32_t kind, int32_t x, int32_t y, int32_t drift) {
    // A full pool, or one never made, refuses the sprite with 0; positions are narrowed to 16
    // bits.
    if (WEATHERSYSTEM_pPool == nullptr || WEATHERSYSTEM_nCount >= WEATHERSYSTEM_SIZE) return 0;
    WEATHERSYSTEM_pPool[WEATHERSYSTEM_nCount++] =
        WEATHER{static_cast<uint8_t>(kind), static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(drift)};
    return 1;
}

int32_t WEATHERSYSTEM_Add(int32_t kind, int32_t x, int32_t y) {
    int32_t drift = WEATHER_DRIFT_NONE;
    // Example: a map 40 wide is 640 pixels; a sprite at x 100 lies in the left half (100 < 320)
    // and drifts right.
    if (Drifts(kind)) drift = x < (MapWidth() >> 1) ? WEATHER_DRIFT_RIGHT : WEATHER_DRIFT_LEFT;
    return WEATHERSYSTEM_AddEx(kind, x, y, drift);
}

void WEATHERSYSTEM_Process() {
    // Moves only on odd frames, so a drifting sprite travels one pixel every two frames; nothing
    // moves while weather is off.
    if (!APPINFO_GetWeather() || (g_nGlobalFrame & 1) == 0 || WEATHERSYSTEM_pPool == nullptr) return;
    const int32_t far = MapWidth() + kWrap;
    for (int32_t i = 0; i < WEATHERSYSTEM_nCount; ++i) {
        WEATHER& w = WEATHERSYSTEM_pPool[i];
        if (w.nDrift == WEATHER_DRIFT_LEFT) {
            // With a 640-pixel map, far is 690: a sprite going left from -50 would reach -51, past
            // -50, so it reappears at 690.
            w.x = static_cast<int16_t>(w.x - 1 < -kWrap ? far : w.x - 1);
        } else if (w.nDrift == WEATHER_DRIFT_RIGHT) {
            // The mirror case: past far it reappears at -50.
            w.x = static_cast<int16_t>(w.x + 1 > far ? -kWrap : w.x + 1);
        }
    }
}

void WEATHERSYSTEM_Draw() {
    if (!APPINFO_GetWeather() || WEATHERSYSTEM_pPool == nullptr) return;
    // The bounds are exclusive and reach 100 pixels beyond each side of the view, so sprites near
    // an edge are drawn as they slide in.
    const int32_t bx = MAP_nDisplayBTX * 16 - kMargin, ex = bx + GRP_nDisplayW + 2 * kMargin;
    const int32_t by = MAP_nDisplayBTY * 16 - kMargin, ey = by + GRP_nDisplayH + 2 * kMargin;
    for (int32_t i = 0; i < WEATHERSYSTEM_nCount; ++i) {
        const WEATHER& w = WEATHERSYSTEM_pPool[i];
        if (w.x > bx && w.x < ex && w.y > by && w.y < ey) WEATHER_Draw(&w);
    }
}

void WEATHER_Draw(const WEATHER* weather) {
    // Kinds past the filter table draw nothing.
    if (weather == nullptr || weather->nKind >= kKindCount) return;
    const SPRITE* sprite = SNASYS_GetSprite(kSpritePack, kFirstSprite + weather->nKind);
    if (sprite == nullptr) return;
    // The filter is added for this sprite alone and removed after it.
    GRP_AddFilter(kFilter[weather->nKind]);
    SPR_Draw(sprite, MAP_GetScreenX(weather->x), MAP_GetScreenY(weather->y));
    GRP_RemoveFilter();
}

void WEATHERSYSTEM_Reset() {
    WEATHERSYSTEM_pPool = nullptr;
    WEATHERSYSTEM_nCount = 0;
}
