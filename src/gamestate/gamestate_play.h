// The play sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterPlay();
void GAMESTATE_ProcessPlay();
void GAMESTATE_DrawPlay();
void GAMESTATE_PressKeyPlay(int32_t key);
// The ground markers under the active player and its targets (drawn by the map's middle layer).
void GAMEPLAY_DrawFocus();
