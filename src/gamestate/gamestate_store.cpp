// Least form until this module lands.
#include "gamestate/gamestate_store.h"

#include "host/host_trace.h"

void GAMESATE_TouchStore(uint32_t x, uint32_t y) { host::trace("GAMESATE_TouchStore", x, y); }
