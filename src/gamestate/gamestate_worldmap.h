// The world-map and mini-map sub-states.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterMiniMap();
void GAMESTATE_ExitMiniMap();
void GAMESTATE_ProcessMiniMap();
void GAMESTATE_DrawMiniMap();
void GAMESTATE_PressKeyMiniMap(int32_t key);
void GAMESTATE_EnterWorldMap();
void GAMESTATE_ExitWorldMap();
void GAMESTATE_ProcessWorldMap();
void GAMESTATE_DrawWorldMap();
void GAMESTATE_PressKeyWorldMap(int32_t key);
