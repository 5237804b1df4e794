// The party.
#pragma once
#include <cstdint>

// Empties the party.
void PARTY_Initialize();
