// Learned acts: the act node pool and act execution.
#pragma once
#include <cstdint>

struct CHARACTER;

// A learned act, node of a character's act list.
struct ACT {
    uint16_t nID;         // ACTDATABASE row
    uint8_t nLevel;
    int16_t nAniDefine;   // ANIMATIONDEFINEBASE row, -2 until set up
    int8_t nFrameCount;   // -2 until set up
    uint8_t nAIUse;       // 0 off, 1 normal, 2 frequent
    uint32_t nCoolEnd;    // cool-time tick at which the act is ready again; 0 ready
    ACT* pNext;
};

// Makes the action pool and the travelling-effect pool (once, at loading).
void ACTSYSTEM_Create();
// Empty the action pool and the travelling effects.
void ACTPOOL_Initialize();
void ACTTRANSSYSTEM_Initialize();
// Returns every node of a list to the pool.
void ACTPOOL_FreeList(ACT* head);
// The i-th ACTUNITBASE row of an act's ACTDATABASE row; null for a null row or i outside its units.
const uint8_t* ACTDATA_GetActUnit(const uint8_t* act, int32_t i);
// Attribute 13 plus the mean of attributes 19 and 2.
int32_t CHAR_GetDefaultMagicDamage(CHARACTER* ch);
// One frame of the travelling effects, and their drawing.
void ACTTRANSSYSTEM_Process();
void ACTTRANSSYSTEM_Draw();
// Runs the units of the character's current act (at its hit frame).
void CHAR_ProcessAction(CHARACTER* ch);
