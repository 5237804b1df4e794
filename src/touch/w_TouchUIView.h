// The touch game menu.
#pragma once
#include <cstdint>

extern uint8_t TouchUIView_bAIConfig;  // bit 0: the party AI configuration page is open
// Touch input of the game menu.
void TouchUIView_TouchEvent(int32_t event, uint32_t x, uint32_t y);
