// The in-game sub-state switch.
#pragma once
#include <cstdint>

extern int32_t GAMESTATE_nState;        // the current in-game sub-state
extern uint8_t GAMESTATE_bNetworkMode;  // bit 0: the game runs in network mode
// Switches the in-game sub-state.
void GAMESTATE_SetState(uint32_t state);
