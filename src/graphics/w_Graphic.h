// Extended graphics: the textured layer that screens draw between frame start and end.
#pragma once
#include <cstdint>

// Switches clipping off.
void GRPX_ReSetClip();
void GRPX_Destroy();
