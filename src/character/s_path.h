// Path search and the path node pool.
#pragma once
#include <cstdint>

struct PATH;

// Makes the A* node and stack pools (once, at loading) and empties them.
void ASSYSTEM_Create();
void ASSYSTEM_Initialize();
// Makes the 256 path nodes (once, at loading) and empties them.
void PATHPOOL_Create();
void PATHPOOL_Initialize();
// Returns every node of a list to the pool.
void PATHPOOL_FreeList(PATH* head);
