// Mercenaries.
#pragma once
#include <cstdint>

// Back to the empty state of a new game.
void MERCENARYSYSTEM_Initialize();
