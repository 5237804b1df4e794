// The NPC store sub-state.
#pragma once
#include <cstdint>

// A touch press in the store.
void GAMESATE_TouchStore(uint32_t x, uint32_t y);
