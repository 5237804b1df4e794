// Map features, palettes, removed objects and weather.
#pragma once
#include <cstdint>

// Frees the map's feature sprites and pool.
void MAPFEATURESYSTEM_Destroy();
// Back to the empty state of a new game.
void MAPPALETTE_Initialize();
// Makes the 64 removed-object marks (once, at loading) and clears them.
void MAPTRASHSYSTEM_Create();
void MAPTRASHSYSTEM_Initialize();
// Back to the empty state of a new game.
void WEATHERSYSTEM_Initialize();
