// Least form until the sprite system lands.
#include "graphics/i_sprite.h"

int32_t SNASYS_LoadSpriteListFromMemory(const uint8_t*, SPRITE**, int32_t, int32_t) { return 0; }
