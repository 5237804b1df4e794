// The image font: short ASCII texts and numbers drawn with glyph sprites into the frame buffer.
#pragma once
#include <cstdint>

// Loads the image font's sprites (once, at loading).
void IMGFONT_Create();
// One glyph of the set at (x, y) in a frame-buffer colour.
void IMGFONT_DrawChar(int32_t character, int32_t set, int32_t x, int32_t y, uint32_t color);
// A text in the set; alignment 1 takes x as the right end, 2 as the centre. The width.
int32_t IMGFONT_DrawString(const char* text, int32_t set, int32_t x, int32_t y, int32_t alignment, uint32_t color);
// The decimal text of a value, as IMGFONT_DrawString. The width.
int32_t IMGFONT_DrawNumber(int32_t value, int32_t set, int32_t x, int32_t y, int32_t alignment, uint32_t color);
