// Character placements recorded by events.
#pragma once
#include <cstdint>

// Makes the 256 placement slots (once, at loading) and empties them.
void CHARLOCSYSTEM_Create();
void CHARLOCSYSTEM_Initialize();
// Places the recorded characters of the current map.
void CHARLOCSYSTEM_Load();
