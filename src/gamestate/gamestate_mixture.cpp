// Least form until this module lands.
#include "gamestate/gamestate_mixture.h"

#include "host/host_trace.h"

void GAMESATE_TouchMixture(uint32_t event, uint32_t x, uint32_t y) { host::trace("GAMESATE_TouchMixture", event, x, y); }
