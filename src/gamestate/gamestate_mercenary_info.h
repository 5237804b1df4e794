// The mercenary information sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterMercenaryInfo();
void GAMESTATE_ExitMercenaryInfo();
void GAMESTATE_ProcessMercenaryInfo();
void GAMESTATE_DrawMercenaryInfo();
void GAMESTATE_PressKeyMercenaryInfo(int32_t key);
