// Weather sprites placed by the map.
#pragma once
#include <cstdint>

// Room for 32 weather sprites (boot).
void WEATHERSYSTEM_Create();
// No weather sprites.
void WEATHERSYSTEM_Initialize();
// Adds a weather sprite of a kind at a map pixel; 1, or 0 when 32 are stored.
int32_t WEATHERSYSTEM_Add(int32_t kind, int32_t x, int32_t y);
