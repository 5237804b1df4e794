// Least form until this module lands.
#include "gamestate/gamestate_option.h"

#include "host/host_trace.h"

void GAMESTATE_EnterOption() { host::trace("GAMESTATE_EnterOption"); }
void GAMESTATE_ExitOption() { host::trace("GAMESTATE_ExitOption"); }
void GAMESTATE_DrawOption() { host::trace("GAMESTATE_DrawOption"); }
void GAMESTATE_PressKeyOption(int32_t key) { host::trace("GAMESTATE_PressKeyOption", key); }
