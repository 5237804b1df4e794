// The UI's drawing primitives.
#pragma once
#include <cstdint>

// Fills value / maximum of the width in the colour; nothing when either is 0.
void UI_DrawLeftGauge(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t maximum,
                      uint32_t color);
