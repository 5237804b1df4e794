// The skill sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterSkill();
void GAMESTATE_ExitSkill();
void GAMESTATE_DrawSkill();
void GAMESTATE_PressKeySkill(int32_t key);
