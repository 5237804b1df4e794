// Least form until this module lands.
#include "gamestate/gamestate_help.h"

#include "host/host_trace.h"

void GAMESTATE_EnterHelp() { host::trace("GAMESTATE_EnterHelp"); }
void GAMESTATE_ExitHelp() { host::trace("GAMESTATE_ExitHelp"); }
void GAMESTATE_DrawHelp() { host::trace("GAMESTATE_DrawHelp"); }
void GAMESTATE_PressKeyHelp(int32_t key) { host::trace("GAMESTATE_PressKeyHelp", key); }
