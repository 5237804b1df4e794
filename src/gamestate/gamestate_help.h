// The help sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterHelp();
void GAMESTATE_ExitHelp();
void GAMESTATE_DrawHelp();
void GAMESTATE_PressKeyHelp(int32_t key);
