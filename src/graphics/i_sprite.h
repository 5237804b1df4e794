// Sprites and the sprite system over the sprite packs.
#pragma once
#include <cstdint>

struct SPRITE;

// Builds an array of count sprites from the consecutive entries first.. of a sprite pack held in
// memory and stores it in *out; 1, or 0.
int32_t SNASYS_LoadSpriteListFromMemory(const uint8_t* pack, SPRITE** out, int32_t first, int32_t count);
