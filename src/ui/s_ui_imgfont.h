// The image font.
#pragma once
#include <cstdint>

struct SPRITE;

// Loads the image font's sprites (once, at loading).
void IMGFONT_Create();
// The ten digit sprites of the big yellow, small red and small yellow combat digits.
SPRITE* IMGFONT_GetCombatNumberBY();
SPRITE* IMGFONT_GetCombatNumberSR();
SPRITE* IMGFONT_GetCombatNumberSY();
