// The mercenary sub-state: a seal becomes the wait-room newbie.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterMercenary();
void GAMESTATE_ExitMercenary();
void GAMESTATE_ProcessMercenary();
void GAMESTATE_DrawMercenary();
void GAMESTATE_PressKeyMercenary(int32_t key);
