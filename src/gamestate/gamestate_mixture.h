// The crafting sub-state.
#pragma once
#include <cstdint>

// Touch events 23 to 25 in the crafting screen.
void GAMESATE_TouchMixture(uint32_t event, uint32_t x, uint32_t y);
// Sub-state handlers.
void GAMESTATE_EnterMixture();
void GAMESTATE_ExitMixture();
void GAMESTATE_ProcessMixture();
void GAMESTATE_DrawMixture();
void GAMESTATE_PressKeyMixture(int32_t key);
