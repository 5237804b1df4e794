// Buffs and status effects.
#pragma once
#include <cstdint>

struct CHARACTER;

// One applied buff, node of a character's buff list.
struct BUFF {
    uint16_t nID;          // BUFFDATABASE row
    uint16_t nDuration;    // frames
    uint16_t nElapsed;     // frames
    uint8_t nLevel;
    uint8_t nStack;
    CHARACTER* pCaster;    // not owned
    BUFF* pNext;
};

enum { BUFFPOOL_SIZE = 200 };

extern BUFF* BUFFPOOL_pPool;      // the 200 nodes; null when they could not be made
extern BUFF* BUFFPOOL_pListPool;  // the free list

// Makes the buff pool (once, at loading) and empties it.
void BUFFSYSTEM_Create();
void BUFFPOOL_Initialize();
// A cleared node off the free list; null when none is left.
BUFF* BUFFPOOL_Allocate();
// Clears a node and puts it back on the free list; null is ignored.
void BUFFPOOL_Free(BUFF* node);
// Returns every node of a list to the pool.
void BUFFPOOL_FreeList(BUFF* head);
// Forgets the pool without touching the engine pool (tests).
void BUFFPOOL_Reset();
// The value of a BUFFUNITBASE row at a buff level; 0 for a null row.
int32_t BUFFUNIT_GetValue(const uint8_t* unit, int32_t level);

// A buff of a level cast on target; false when none was put on.
bool CHAR_CreateBuff(CHARACTER* caster, CHARACTER* target, int32_t buff, int32_t level);
// The status act unit: a status for units (of 15 frames) at a per-mille chance; false when it did
// not take.
bool CHAR_Act_State(CHARACTER* caster, CHARACTER* target, int32_t status, int32_t units, int32_t chance);
// Puts a status on target for units (of 15 frames); false when it did not take.
bool CHAR_SetCharState(CHARACTER* caster, CHARACTER* target, int32_t status, int32_t units);
// Takes a status off; takes off every status whose bit is in the mask.
void CHAR_RemoveState(CHARACTER* ch, int32_t status);
void CHAR_CancelStateGroup(CHARACTER* ch, uint32_t mask);
// Applies (true) or undoes (false) a buff's units on its bearer.
void CHAR_InitializeFromBuff(CHARACTER* bearer, BUFF* node, bool apply);
// One periodic tick of a buff.
void CHAR_ApplyDot(CHARACTER* bearer, BUFF* node);
