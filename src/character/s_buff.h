// Buffs: the pool of 200 buff nodes, and buffs applied to characters at a level by a caster, with
// their units (attributes, derived stats, life, mana, statuses, hate, cancelling), stacking and
// periodic ticks.
#pragma once
#include <cstdint>

struct CHARACTER;

// One applied buff, node of a character's buff list (newest first).
struct BUFF {
    uint16_t nID;         // BUFFDATABASE row
    uint16_t nDuration;   // frames
    uint16_t nElapsed;    // frames
    uint8_t nLevel;
    uint8_t nStack;       // stack count
    CHARACTER* pCaster;   // not owned
    BUFF* pNext;
};

enum { BUFFPOOL_SIZE = 200 };

// Unit kinds of BUFFUNITBASE rows.
enum {
    BUFFUNIT_ATTRIBUTE = 0,
    BUFFUNIT_STAT = 1,
    BUFFUNIT_LIFE = 2,
    BUFFUNIT_MANA = 3,
    BUFFUNIT_STATUS = 4,
    BUFFUNIT_HATE = 5,
    BUFFUNIT_MAX_LIFE = 6,
    BUFFUNIT_CANCEL = 7,
};

extern BUFF* BUFFPOOL_pPool;      // the 200 nodes; null when they could not be made
extern BUFF* BUFFPOOL_pListPool;  // the free list

// ---- The pool ----

// Makes the pool (once, at loading); the pool stays empty when memory is short.
void BUFFSYSTEM_Create();
void BUFFPOOL_Create();
// Puts every node, cleared, on the free list; the last node in memory is handed out first.
void BUFFPOOL_Initialize();
// Pops a cleared node; null when the pool is exhausted.
BUFF* BUFFPOOL_Allocate();
// Clears a node and pushes it on the free list; null is ignored.
void BUFFPOOL_Free(BUFF* node);
// Links a node at the head of a list; null is ignored.
void BUFFPOOL_AddHead(BUFF** list, BUFF* node);
// Unlinks and returns the head with its link cleared; null for an empty list.
BUFF* BUFFPOOL_PopHead(BUFF** list);
// Unlinks node (previous null: node is the head), frees it and returns the node after it; null
// when the list is empty or node is null.
BUFF* BUFFPOOL_RemoveNode(BUFF** list, BUFF* previous, BUFF* node);
// Unlinks node from the list wherever it stands and frees it; nothing when it is not on the list.
void BUFFPOOL_RemoveFromList(BUFF** list, BUFF* node);
// Returns every node of a detached list to the pool.
void BUFFPOOL_FreeList(BUFF* head);
// Forgets the pool without touching the engine pool (tests).
void BUFFPOOL_Reset();
// Clears the stack count, the caster and the link.
void BUFF_Initialize(BUFF* node);
void BUFF_Destroy(BUFF* node);
// The value of a BUFFUNITBASE row at a buff level; 0 for a null row.
int32_t BUFFUNIT_GetValue(const uint8_t* unit, int32_t level);

// ---- Buffs on characters ----

// Applies buff id at a level from caster on target, replacing (and stacking on) the same buff of
// a level not higher; false for a bad id, an immune target, a lower level or an empty pool.
bool CHAR_CreateBuff(CHARACTER* caster, CHARACTER* target, int32_t buffId, int32_t level);
// Links the node at the head of the target's buffs and applies its units; null arguments ignored.
void CHAR_AddBuff(CHARACTER* target, BUFF* node);
// Applies (true) or undoes (false) the units of a buff on its bearer.
void CHAR_InitializeFromBuff(CHARACTER* bearer, BUFF* node, bool apply);
// The first buff of the id on the character; null when none.
BUFF* CHAR_FindBuff(const CHARACTER* ch, int32_t buffId);
// Undoes and frees the first buff of the id; nothing when there is none.
void CHAR_RemoveBuffbyID(CHARACTER* ch, int32_t buffId);
// One periodic tick of a periodic buff: its life and mana units.
void CHAR_ApplyDot(CHARACTER* bearer, BUFF* node);
// Undoes and frees every harmful buff.
void CHAR_RemoveBadState(CHARACTER* ch);
