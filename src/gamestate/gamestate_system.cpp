// Least form until this module lands.
#include "gamestate/gamestate_system.h"

#include "host/host_trace.h"

void GAMESTATE_EnterSystem() { host::trace("GAMESTATE_EnterSystem"); }
void GAMESTATE_ExitSystem() { host::trace("GAMESTATE_ExitSystem"); }
void GAMESTATE_DrawSystem() { host::trace("GAMESTATE_DrawSystem"); }
void GAMESTATE_PressKeySystem(int32_t key) { host::trace("GAMESTATE_PressKeySystem", key); }
