// Path search: the A* node pools and the path nodes.
#pragma once
#include <cstdint>

// Makes the A* node and stack pools (once, at loading) and empties them.
void ASSYSTEM_Create();
void ASSYSTEM_Initialize();
// Makes the 256 path nodes (once, at loading) and empties them.
void PATHPOOL_Create();
void PATHPOOL_Initialize();
