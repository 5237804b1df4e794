// The mercenary manager sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterMercenaryManager();
void GAMESTATE_ExitMercenaryManager();
void GAMESTATE_ProcessMercenaryManager();
void GAMESTATE_DrawMercenaryManager();
void GAMESTATE_PressKeyMercenaryManager(int32_t key);
