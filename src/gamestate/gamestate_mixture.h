// The crafting sub-state.
#pragma once
#include <cstdint>

// Touch events 23 to 25 in the crafting screen.
void GAMESATE_TouchMixture(uint32_t event, uint32_t x, uint32_t y);
