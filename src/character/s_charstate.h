// Status-effect nodes: the pool of 128 and the list operations characters use.
#pragma once
#include <cstdint>

struct CHARACTER;

// One status effect on a character, node of its status list.
struct CHARSTATE {
    uint8_t nID;          // status id 0 to 20
    int16_t nDuration;    // frames
    int16_t nElapsed;     // frames
    uint8_t nValue;       // extra value
    CHARACTER* pLinked;   // caster, controller or summoner (not owned)
    CHARSTATE* pNext;
};

enum { CHARSTATEPOOL_SIZE = 128 };

extern CHARSTATE* CHARSTATEPOOL_pPool;      // the 128 nodes; null when the pool could not be made
extern CHARSTATE* CHARSTATEPOOL_pListPool;  // the free list

// Takes the nodes from the engine pool and puts them all on the free list.
void CHARSTATEPOOL_Create();
// Clears every node and puts it on the free list; the last node of the block is handed out first.
void CHARSTATEPOOL_Initialize();
// Pops a free node with its links cleared; null when none is left.
CHARSTATE* CHARSTATEPOOL_Allocate();
// Clears a node's links and pushes it on the free list; null is ignored.
void CHARSTATEPOOL_Free(CHARSTATE* node);
// Frees every node of a list.
void CHARSTATEPOOL_FreeList(CHARSTATE* head);
// Pushes a node at the head of a list; null is ignored.
void CHARSTATELIST_AddHead(CHARSTATE** list, CHARSTATE* node);
// Unlinks and returns the head with its next cleared; null for an empty list.
CHARSTATE* CHARSTATELIST_PopHead(CHARSTATE** list);
// Unlinks node (previous null: node is the head), frees it and returns the node after it; null
// when the list is empty or node is null.
CHARSTATE* CHARSTATELIST_RemoveNode(CHARSTATE** list, CHARSTATE* previous, CHARSTATE* node);
// The first status node of the character with the id; null when none.
CHARSTATE* CHAR_FindCharState(const CHARACTER* ch, int32_t id);
// True when the status mask holds a status that keeps a character from being made active.
bool CHARSTATESYSTEM_IsNoActive(uint32_t mask);
// True when any status of the mask is on.
bool CHAR_IsInStateGroup(const CHARACTER* ch, uint32_t mask);
// Switches a status off (the node is the caller's).
void CHAR_SetCharStateOff(CHARACTER* ch, int32_t status);
