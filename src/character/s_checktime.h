// The game timers.
#pragma once
#include <cstdint>

// Resets the game timers at the start of a game.
void CHECKTIME_Initialize();
