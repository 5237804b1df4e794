// Least form until this module lands.
#include "gamestate/gamestate_mixture.h"

void GAMESATE_TouchMixture(uint32_t, uint32_t, uint32_t) {}
