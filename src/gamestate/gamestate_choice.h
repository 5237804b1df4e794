// The choice sub-state.
#pragma once
#include <cstdint>

extern int32_t CHOICE_nID;          // the choice an event set up; -1 none
extern int32_t CHOICE_nFocusIndex;  // the answer chosen

// Sub-state handlers.
void GAMESTATE_EnterChoice();
void GAMESTATE_ExitChoice();
void GAMESTATE_ProcessChoice();
void GAMESTATE_DrawChoice();
void GAMESTATE_PressKeyChoice(int32_t key);
