// Path search and the path node pool.
#pragma once
#include <cstdint>

struct PATH;

// Returns every node of a list to the pool.
void PATHPOOL_FreeList(PATH* head);
