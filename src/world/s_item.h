// Item records and their pools.
#pragma once
#include <cstdint>

struct ITEM;

// Returns an item and its option nodes to the pools.
void ITEMPOOL_Free(ITEM* item);
