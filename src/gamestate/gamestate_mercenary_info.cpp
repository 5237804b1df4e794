// Least form until this module lands.
#include "gamestate/gamestate_mercenary_info.h"

#include "host/host_trace.h"

void GAMESTATE_EnterMercenaryInfo() { host::trace("GAMESTATE_EnterMercenaryInfo"); }
void GAMESTATE_ExitMercenaryInfo() { host::trace("GAMESTATE_ExitMercenaryInfo"); }
void GAMESTATE_ProcessMercenaryInfo() { host::trace("GAMESTATE_ProcessMercenaryInfo"); }
void GAMESTATE_DrawMercenaryInfo() { host::trace("GAMESTATE_DrawMercenaryInfo"); }
void GAMESTATE_PressKeyMercenaryInfo(int32_t key) { host::trace("GAMESTATE_PressKeyMercenaryInfo", key); }
