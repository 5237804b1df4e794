// Least form until this module lands.
#include "gamestate/gamestate_choice.h"

#include "host/host_trace.h"

int32_t CHOICE_nID = -1;
int32_t CHOICE_nFocusIndex;

void GAMESTATE_EnterChoice() { host::trace("GAMESTATE_EnterChoice"); }
void GAMESTATE_ExitChoice() { host::trace("GAMESTATE_ExitChoice"); }
void GAMESTATE_ProcessChoice() { host::trace("GAMESTATE_ProcessChoice"); }
void GAMESTATE_DrawChoice() { host::trace("GAMESTATE_DrawChoice"); }
void GAMESTATE_PressKeyChoice(int32_t key) { host::trace("GAMESTATE_PressKeyChoice", key); }
