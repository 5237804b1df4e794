// The inventory sub-state and the item-apply task.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterInven();
void GAMESTATE_ExitInven();
void GAMESTATE_ProcessInven();
void GAMESTATE_DrawInven();
void GAMESTATE_PressKeyInven(int32_t key);
// The item-apply task of the game menu: running, and one step of it.
bool INVENTASK_IsOn();
void INVENTASK_Process();
