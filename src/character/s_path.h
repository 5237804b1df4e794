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

struct CHARACTER;

// Frames left of the target marker's pulse; 17 when a target changes (CHAR_SetTarget, whose
// least form stands here).
extern uint8_t CHAR_nTargetFrame;
