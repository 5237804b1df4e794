// Map palettes: per-map recolouring of tile and feature sprites.
#pragma once
#include <cstdint>

// Loads the tile and feature palette groups (boot); 1, or 0 when a pack cannot be opened.
int32_t MAPPALETTE_CreateGroup();
