// The map-change and portal sub-states.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterMapChange();
void GAMESTATE_ExitMapChange();
void GAMESTATE_ProcessMapChange();
void GAMESTATE_DrawMapChange();
void GAMESTATE_PressKeyMapChange(int32_t key);
void GAMESTATE_EnterPortal();
void GAMESTATE_ExitPortal();
void GAMESTATE_ProcessPortal();
void GAMESTATE_DrawPortal();
void GAMESTATE_PressKeyPortal(int32_t key);
