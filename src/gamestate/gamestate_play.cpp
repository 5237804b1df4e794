// Least form until this module lands.
#include "gamestate/gamestate_play.h"

#include "host/host_trace.h"

void GAMESTATE_EnterPlay() { host::trace("GAMESTATE_EnterPlay"); }
void GAMESTATE_ProcessPlay() { host::trace("GAMESTATE_ProcessPlay"); }
void GAMESTATE_DrawPlay() { host::trace("GAMESTATE_DrawPlay"); }
void GAMESTATE_PressKeyPlay(int32_t key) { host::trace("GAMESTATE_PressKeyPlay", key); }
