// Spawn points, monster drops and water ripples.
#pragma once
#include <cstdint>

struct CHARACTER;

// One spawn point.
struct GEN {
    uint8_t nFlags;    // bit 7 used, bit 6 product alive, bits 0-3 kind (1 monster, 2 quest monster, 3 quest item)
    uint16_t nID;      // monster data id (kind 1) or QUESTGENBASE row
    uint8_t nTileX, nTileY;
    uint8_t nDelay;    // respawn delay in runs; 0 produce once
    uint8_t nCount;    // countdown in runs
    void* pProduct;    // the character or item it produced
};

enum { GENSYSTEM_SIZE = 50 };

extern GEN GENSYSTEM_pData[GENSYSTEM_SIZE];
extern int32_t GENSYSTEM_nCount;  // points in use

// Makes the 50 spawn points (once, at loading); no points in use.
void GENSYSTEM_Create();
// Map change and new game: no points in use, the next run due at once, every point cleared.
void GENSYSTEM_Initialize();
// Clears the used and alive bits, the delay, the countdown and the product; kind, id and tile stay.
void GEN_Initialize(GEN* point);
// The first free point, marked used and cleared, and counted; null when all 50 are used.
GEN* GENSYSTEM_Allocate();
// Clears the point and counts it off (the count never goes below 0).
void GENSYSTEM_Free(GEN* point);
// A new point that produces at the next run; 1, or 0 when all 50 are used.
int32_t GENSYSTEM_Add(int32_t kind, int32_t id, int32_t tx, int32_t ty, int32_t delay);
// Point i for 0 <= i < 50, else null.
GEN* GENSYSTEM_GetSlot(int32_t i);
// The monster of a monster point, or now and then the map's special variant in its place; null
// when the point is not a monster point or the character pool is full.
CHARACTER* GENSYSTEM_ProduceMonster(GEN* point);
// The product of a point is gone (what 0: a character died, 1: an item was picked up): its point
// arms again after its delay, or is freed when it has none.
void GENSYSTEM_Reset(int32_t what, void* product);
// A water ripple: a short-lived ring left on a water cell, drawn half behind and half in front of
// what stands there.
struct GOBJ {
    int16_t x, y;   // map pixels
    uint8_t nKind;  // 0: a drawn ripple
    uint8_t nAge;   // play frames lived
    GOBJ* pNext;
};

enum { GOBJPOOL_SIZE = 128 };

extern GOBJ* GOBJPOOL_pListPool;  // free ripples
extern GOBJ* GOBJPOOL_pListUsed;  // ripples on the map

// Makes the water-ripple pool (once, at loading) and empties it.
void GOBJSYSTEM_Create();
void GOBJPOOL_Initialize();
// A cleared ripple from the free list; null when all are used.
GOBJ* GOBJPOOL_Allocate();
// Puts the ripple back on the free list.
void GOBJPOOL_Free(GOBJ* ripple);
// A ripple record cleared; nothing to release.
void GOBJ_Initialize(GOBJ* ripple);
void GOBJ_Destroy(GOBJ* ripple);
// Puts the ripple at the head of the list.
void GOBJLIST_AddHead(GOBJ** list, GOBJ* ripple);
// Takes the head of the list off it; null for an empty list.
GOBJ* GOBJLIST_PopHead(GOBJ** list);
// Unlinks the ripple after previous (the head when previous is null) and frees it; the ripple
// that followed it.
GOBJ* GOBJLIST_RemoveNode(GOBJ** list, GOBJ* previous, GOBJ* ripple);
// Draws the ripple at the screen point, upside down when mirrored.
void GOBJ_Draw(const GOBJ* ripple, int32_t sx, int32_t sy, int32_t mirrored);
// Frees every ripple on the map (map change).
void GOBJSYSTEM_RemoveAll();
// Run once at loading among the pool creators.
void DROPSYSTEM_Create();

// Play-time count after which the spawn points are served next.
extern uint32_t GENSYSTEM_nCheckTime;
// Serves the spawn points: produces again what their delays allow.
void GENSYSTEM_Process();
// Ages the water ripples and removes the old ones.
void GOBJSYSTEM_Process();
