// Least form until this module lands.
#include "gamestate/gamestate_party.h"

#include "host/host_trace.h"

void GAMESTATE_EnterParty() { host::trace("GAMESTATE_EnterParty"); }
void GAMESTATE_DrawParty() { host::trace("GAMESTATE_DrawParty"); }
void GAMESTATE_PressKeyParty(int32_t key) { host::trace("GAMESTATE_PressKeyParty", key); }
