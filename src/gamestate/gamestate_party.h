// The party sub-state.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterParty();
void GAMESTATE_DrawParty();
void GAMESTATE_PressKeyParty(int32_t key);
