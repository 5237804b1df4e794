// Least form until this module lands.
#include "gamestate/gamestate_store.h"

void GAMESATE_TouchStore(uint32_t, uint32_t) {}
