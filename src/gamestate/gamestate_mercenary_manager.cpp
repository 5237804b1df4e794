// Least form until this module lands.
#include "gamestate/gamestate_mercenary_manager.h"

#include "host/host_trace.h"

void GAMESTATE_EnterMercenaryManager() { host::trace("GAMESTATE_EnterMercenaryManager"); }
void GAMESTATE_ExitMercenaryManager() { host::trace("GAMESTATE_ExitMercenaryManager"); }
void GAMESTATE_ProcessMercenaryManager() { host::trace("GAMESTATE_ProcessMercenaryManager"); }
void GAMESTATE_DrawMercenaryManager() { host::trace("GAMESTATE_DrawMercenaryManager"); }
void GAMESTATE_PressKeyMercenaryManager(int32_t key) { host::trace("GAMESTATE_PressKeyMercenaryManager", key); }
