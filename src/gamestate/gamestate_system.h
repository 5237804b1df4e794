// The system sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterSystem();
void GAMESTATE_ExitSystem();
void GAMESTATE_DrawSystem();
void GAMESTATE_PressKeySystem(int32_t key);
