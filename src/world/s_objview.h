// The draw-order list: pooled nodes that sort the objects of the map's middle layer by their foot
// line, so that what stands lower on the screen is drawn over what stands higher.
#pragma once
#include <cstdint>

enum {
    OBJVIEWPOOL_SIZE = 512,
    OBJVIEWPOOL_LIST_COUNT = 2,  // used lists; the map's middle layer sorts into list 0
};

// Kinds of object a node stands for.
enum {
    OBJVIEW_KIND_RIPPLE_BACK = 2,   // the back half of a water ripple (a GOBJ)
    OBJVIEW_KIND_FEATURE = 3,       // a map feature (a MAPFEATURE)
    OBJVIEW_KIND_CHARACTER = 4,     // a CHARACTER
    OBJVIEW_KIND_RIPPLE_FRONT = 5,  // the front half of a water ripple
};

struct OBJVIEW {
    uint32_t nKey;   // (foot pixel y << 8) or the kind's low byte
    uint8_t nKind;   // OBJVIEW_KIND_*
    void* pObject;   // the record drawn (not owned)
    OBJVIEW* pNext;
};

extern OBJVIEW* OBJVIEWPOOL_pPool;                             // the 512 nodes; null when they could not be made
extern OBJVIEW* OBJVIEWPOOL_pListPool;                         // free nodes
extern OBJVIEW* OBJVIEWPOOL_pListUsed[OBJVIEWPOOL_LIST_COUNT];  // sorted lists in use

// Makes the 512 nodes (once, at loading) and puts them all on the free list.
void OBJVIEWPOOL_Create();
// A node from the free list; null when all are in use.
OBJVIEW* OBJVIEWPOOL_Allocate();
// Inserts the node before the first node of the list whose key is greater or equal (unsigned), so
// that of equal keys the one inserted last comes first.
void OBJVIEWPOOL_AddOrder(OBJVIEW** list, OBJVIEW* node);
// Puts the node at the head of the list.
void OBJVIEWPOOL_AddHead(OBJVIEW** list, OBJVIEW* node);
// Takes the head of the list off; null for an empty list.
OBJVIEW* OBJVIEWPOOL_PopHead(OBJVIEW** list);
// Gives every node of the used lists back to the free list.
void OBJVIEWPOOL_FreeAll();
// Forgets the pool without touching the memory pool (tests).
void OBJVIEWPOOL_Reset();
