// Least form until this module lands.
#include "gamestate/gamestate_store.h"

#include "host/host_trace.h"

int8_t STOREMENU_nActiveArea;

void GAMESATE_TouchStore(uint32_t x, uint32_t y) { host::trace("GAMESATE_TouchStore", x, y); }

void GAMESTATE_EnterStore() { host::trace("GAMESTATE_EnterStore"); }
void GAMESTATE_ExitStore() { host::trace("GAMESTATE_ExitStore"); }
void GAMESTATE_DrawStore() { host::trace("GAMESTATE_DrawStore"); }
void GAMESTATE_PressKeyStore(int32_t key) { host::trace("GAMESTATE_PressKeyStore", key); }
