// Least form until this module lands.
#include "gamestate/gamestate_dice.h"

#include "host/host_trace.h"

void GAMESTATE_EnterDice() { host::trace("GAMESTATE_EnterDice"); }
void GAMESTATE_ExitDice() { host::trace("GAMESTATE_ExitDice"); }
void GAMESTATE_ProcessDice() { host::trace("GAMESTATE_ProcessDice"); }
void GAMESTATE_DrawDice() { host::trace("GAMESTATE_DrawDice"); }
void GAMESTATE_PressKeyDice(int32_t key) { host::trace("GAMESTATE_PressKeyDice", key); }
