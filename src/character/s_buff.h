// Buffs and status effects.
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

// Makes the buff pool (once, at loading) and empties it.
void BUFFSYSTEM_Create();
void BUFFPOOL_Initialize();
// Returns every node of a list to the pool.
void BUFFPOOL_FreeList(BUFF* head);
// The value of a BUFFUNITBASE row at a buff level; 0 for a null row.
int32_t BUFFUNIT_GetValue(const uint8_t* unit, int32_t level);
// Returns one node to the pool.
void BUFFPOOL_Free(BUFF* node);
// Applies (true) or undoes (false) a buff's units on its bearer.
void CHAR_InitializeFromBuff(CHARACTER* bearer, BUFF* node, bool apply);
// One periodic tick of a buff.
void CHAR_ApplyDot(CHARACTER* bearer, BUFF* node);
