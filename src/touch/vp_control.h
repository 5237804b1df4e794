// The virtual pad.
#pragma once
#include <cstdint>

// Touch input of the virtual pad.
void VP_TouchEvent(uint32_t event, uint32_t x, uint32_t y);
void VP_Destroy();
