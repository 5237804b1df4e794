// Least form until this module lands.
#include "gamestate/gamestate_worldmap.h"

#include "host/host_trace.h"

void GAMESTATE_EnterMiniMap() { host::trace("GAMESTATE_EnterMiniMap"); }
void GAMESTATE_ExitMiniMap() { host::trace("GAMESTATE_ExitMiniMap"); }
void GAMESTATE_ProcessMiniMap() { host::trace("GAMESTATE_ProcessMiniMap"); }
void GAMESTATE_DrawMiniMap() { host::trace("GAMESTATE_DrawMiniMap"); }
void GAMESTATE_PressKeyMiniMap(int32_t key) { host::trace("GAMESTATE_PressKeyMiniMap", key); }
void GAMESTATE_EnterWorldMap() { host::trace("GAMESTATE_EnterWorldMap"); }
void GAMESTATE_ExitWorldMap() { host::trace("GAMESTATE_ExitWorldMap"); }
void GAMESTATE_ProcessWorldMap() { host::trace("GAMESTATE_ProcessWorldMap"); }
void GAMESTATE_DrawWorldMap() { host::trace("GAMESTATE_DrawWorldMap"); }
void GAMESTATE_PressKeyWorldMap(int32_t key) { host::trace("GAMESTATE_PressKeyWorldMap", key); }
