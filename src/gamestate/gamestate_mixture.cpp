// Least form until this module lands.
#include "gamestate/gamestate_mixture.h"

#include "host/host_trace.h"

void GAMESATE_TouchMixture(uint32_t event, uint32_t x, uint32_t y) { host::trace("GAMESATE_TouchMixture", event, x, y); }

void GAMESTATE_EnterMixture() { host::trace("GAMESTATE_EnterMixture"); }
void GAMESTATE_ExitMixture() { host::trace("GAMESTATE_ExitMixture"); }
void GAMESTATE_ProcessMixture() { host::trace("GAMESTATE_ProcessMixture"); }
void GAMESTATE_DrawMixture() { host::trace("GAMESTATE_DrawMixture"); }
void GAMESTATE_PressKeyMixture(int32_t key) { host::trace("GAMESTATE_PressKeyMixture", key); }
