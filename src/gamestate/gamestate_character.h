// The character sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterCharacter();
void GAMESTATE_DrawCharacter();
void GAMESTATE_PressKeyCharacter(int32_t key);
