// The quest log sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterQuest();
void GAMESTATE_ExitQuest();
void GAMESTATE_DrawQuest();
void GAMESTATE_PressKeyQuest(int32_t key);
