// The equipment sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterEquip();
void GAMESTATE_ExitEquip();
void GAMESTATE_DrawEquip();
void GAMESTATE_PressKeyEquip(int32_t key);
