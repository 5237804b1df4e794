// Map features: sprites placed on the map in four layers.
#pragma once
#include <cstdint>

// A pool of total features; 1, or 0 without memory.
int32_t MAPFEATURESYSTEM_Create(int32_t total);
// Declares a layer's feature count; 1, or 0 for a layer outside 0 to 3.
int32_t MAPFEATURESYSTEM_AddLayer(int32_t layer, int32_t count);
// Adds a feature to a layer at a map pixel; 1.
int32_t MAPFEATURESYSTEM_Add(int32_t layer, int32_t x, int32_t y, int32_t id, int32_t mirrored);
// Loads the feature sprites; 1 when every one loaded.
int32_t MAPFEATURESYSTEM_Load();
