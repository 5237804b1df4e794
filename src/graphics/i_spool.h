// Fixed pools of equal-sized nodes with a bitmap of used slots, handing out the lowest free slot.
#pragma once
#include <cstdint>

// A node hook: called with the node's address.
typedef void (*SPOOL_NodeFunction)(void* node);

struct SPOOL {
    uint8_t* pNode;                    // capacity x node size bytes, zeroed at creation
    uint8_t* pUsed;                    // (capacity + 7) / 8 bytes; slot i is bit i % 8 of byte i / 8
    uint16_t nCapacity;                // number of slots
    uint16_t nNodeSize;                // bytes per slot
    uint16_t nFree;                    // number of free slots
    SPOOL_NodeFunction fpDestroy;      // called when a used slot is freed, or none
    SPOOL_NodeFunction fpInitialize;   // called when a slot is handed out, or none
};

// Allocates the nodes and the bitmap, zeroed, all slots free; 1, or 0 for a capacity or node size
// below 1 or a failed allocation (what was allocated is freed).
int32_t SPOOL_Create(SPOOL* pool, uint16_t capacity, uint16_t node_size);
// The lowest free slot, marked used and initialised through the hook; -1 when none is free.
int32_t SPOOL_AllocateIndex(SPOOL* pool);
// When the slot is used: destroy hook, then mark it free.
void SPOOL_FreeIndex(SPOOL* pool, int32_t slot);
// SPOOL_FreeIndex for every slot.
void SPOOL_FreeAll(SPOOL* pool);
// Sets the slot's bit, lowering the free count when it changes.
void SPOOL_SetUsedOn(SPOOL* pool, int32_t slot);
// Clears the slot's bit, raising the free count when it changes.
void SPOOL_SetUsedOff(SPOOL* pool, int32_t slot);
// Address of the slot's node; null outside the pool.
void* SPOOL_AccessNode(SPOOL* pool, int32_t slot);
// Calls the initialise hook on the node when one is set.
void SPOOL_InitializeNode(SPOOL* pool, void* node);
// Calls the destroy hook on the node when one is set.
void SPOOL_DestroyNode(SPOOL* pool, void* node);
