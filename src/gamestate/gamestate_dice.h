// The status dice sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterDice();
void GAMESTATE_ExitDice();
void GAMESTATE_ProcessDice();
void GAMESTATE_DrawDice();
void GAMESTATE_PressKeyDice(int32_t key);
