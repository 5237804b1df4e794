// Buffs and status effects.
#pragma once
#include <cstdint>

struct BUFF;

// Returns every node of a list to the pool.
void BUFFPOOL_FreeList(BUFF* head);
