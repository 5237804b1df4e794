// Buffs and status effects.
#pragma once
#include <cstdint>

struct BUFF;

// Makes the buff pool (once, at loading) and empties it.
void BUFFSYSTEM_Create();
void BUFFPOOL_Initialize();
// Returns every node of a list to the pool.
void BUFFPOOL_FreeList(BUFF* head);
