// The image font.
#pragma once
#include <cstdint>

// Loads the image font's sprites (once, at loading).
void IMGFONT_Create();
