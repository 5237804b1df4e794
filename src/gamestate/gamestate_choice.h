// The choice sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterChoice();
void GAMESTATE_ExitChoice();
void GAMESTATE_ProcessChoice();
void GAMESTATE_DrawChoice();
void GAMESTATE_PressKeyChoice(int32_t key);
