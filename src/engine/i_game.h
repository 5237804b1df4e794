// Game flow: starting, leaving and tearing down a game.
#pragma once
#include <cstdint>

// Frees what the game holds at shutdown.
void GAME_Destory();
