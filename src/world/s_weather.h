// Weather: up to 32 blended sprites placed by the map, some drifting sideways across it and
// coming back on the far side. Shown and moved only with the weather option on.
//
// Kinds: 0 cloud (pack 9 sprite 159, screen, drifts), 1 light (160, colour dodge), 2 shade (161,
// multiply, drifts), 3 fog (162, overlay).
#pragma once
#include <cstdint>

enum {
    WEATHERSYSTEM_SIZE = 32,
    WEATHER_DRIFT_NONE = 0,
    WEATHER_DRIFT_LEFT = 1,
    WEATHER_DRIFT_RIGHT = 2,
};

struct WEATHER {
    uint8_t nKind;   // 0 to 3
    int16_t x, y;    // map pixels
    uint8_t nDrift;  // WEATHER_DRIFT_*
};

extern WEATHER* WEATHERSYSTEM_pPool;  // the 32 entries; null when they could not be made
extern int32_t WEATHERSYSTEM_nCount;

// Makes room for 32 entries (once, at loading); none stored.
void WEATHERSYSTEM_Create();
// None stored (every map reset).
void WEATHERSYSTEM_Initialize();
// Stores a sprite; 1, or 0 when 32 are stored.
int32_t WEATHERSYSTEM_AddEx(int32_t kind, int32_t x, int32_t y, int32_t drift);
// Stores a sprite drifting, for kinds 0 and 2, towards the map's far side from x; 1, or 0 when full.
int32_t WEATHERSYSTEM_Add(int32_t kind, int32_t x, int32_t y);
// One play frame: on odd frames each drifting sprite moves 1 px, wrapping 50 px beyond the map.
void WEATHERSYSTEM_Process();
// Draws the sprites near the view (after the top layer).
void WEATHERSYSTEM_Draw();
// Draws one sprite under its kind's blend filter; nothing for a kind above 3.
void WEATHER_Draw(const WEATHER* weather);
// Forgets the entries without touching the memory pool (tests).
void WEATHERSYSTEM_Reset();
