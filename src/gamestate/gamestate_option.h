// The option sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterOption();
void GAMESTATE_ExitOption();
void GAMESTATE_DrawOption();
void GAMESTATE_PressKeyOption(int32_t key);
