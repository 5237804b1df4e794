// Items lying on the ground.
#pragma once
#include <cstdint>

// Back to the empty state of a new game.
void MAPITEMSYSTEM_Initialize();
// Frees the items lying on the ground.
void MAPITEMSYSTEM_Unload();
