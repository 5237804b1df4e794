// The UI's drawing primitives.
#pragma once
#include <cstdint>

struct SPRITE;

// Draws a number with ten digit sprites (digits 0 to 9); alignment 1 ends it at x, 2 centres it.
void UI_DrawNumber(uint32_t value, int32_t x, int32_t y, int32_t alignment, SPRITE* digits);
