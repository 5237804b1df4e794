// The 2D library's flat interface.
#pragma once
#include <cstdint>

// Converts a device touch point in place to the 480x320 logical screen.
void SGL_ChangeOrientationPosition(int32_t* x, int32_t* y);
