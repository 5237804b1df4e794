// Visual effects and damage numbers.
#pragma once
#include <cstdint>

// One playing effect animation: on the ground or top list, or on a character's own list.
struct EFFECT {
    int8_t nGroup;       // sprite group (pack) of the animation
    int16_t nID;         // EFFECTINFOBASE row; -1 when made from a bare animation id
    int16_t nAnimation;  // drawn only when 0 or more
    uint8_t nFrame;
    uint8_t nFrameCount;
    int16_t x, y;        // map pixels
    uint8_t nFlags;      // bit 0 mirrored
    EFFECT* pNext;
};

enum { EFFECTPOOL_SIZE = 200 };

extern EFFECT* EFFECTPOOL_pPool;      // the 200 nodes; null when they could not be made
extern EFFECT* EFFECTPOOL_pListPool;  // the free list

// Makes the 200 effects and 16 damage numbers (once, at loading) and empties them.
void EFFECTSYSTEM_Create();
void EFFECTSYSTEM_initialize();
// The placed effects: drawn under the characters (ground) and over them (top).
extern EFFECT* EFFECTSYSTEM_pGroundList;
extern EFFECT* EFFECTSYSTEM_pTopList;
// A floating number of a kind (1, 2 outside the player's side, 3, 4 on it; even kinds critical)
// at a map pixel.
bool EFFECTSYSTEM_AddDamage(int32_t kind, int32_t value, int32_t x, int32_t y);
// Adds an effect animation of sprite group 1 at a map pixel on layer 0 (top) or 3 (ground).
bool EFFECTSYSTEM_AddEffect(int32_t animation, int32_t x, int32_t y, int32_t layer, bool mirrored);
// The node pool: every node reset and free; a reset node or null; back to the free list.
void EFFECTPOOL_Create();
void EFFECTPOOL_Initialize();
EFFECT* EFFECTPOOL_Allocate();
void EFFECTPOOL_Free(EFFECT* node);
// Returns every node of a list to the pool.
void EFFECTPOOL_FreeList(EFFECT* head);
// Pushes a node at the head of a list; a null node is ignored.
void EFFECTLIST_AddHead(EFFECT** list, EFFECT* node);
// Unlinks node (previous null: node is the head), frees it and returns the node after it.
EFFECT* EFFECTLIST_RemoveNode(EFFECT** list, EFFECT* previous, EFFECT* node);
// Id -1, frame 0, count 0, flags 0, unlinked.
void EFFECT_Initialize(EFFECT* node);
// Forgets the pool without touching the engine pool (tests).
void EFFECTPOOL_Reset();
