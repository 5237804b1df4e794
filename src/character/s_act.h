// Learned acts: the act node pool and act execution.
#pragma once
#include <cstdint>

struct CHARACTER;

// A learned act, node of a character's act list.
struct ACT {
    uint16_t nID;         // ACTDATABASE row
    uint8_t nLevel;
    int16_t nAniDefine;   // ANIMATIONDEFINEBASE row, -2 until set up, -1 none
    int8_t nFrameCount;   // -2 until set up
    uint8_t nAIUse;       // 0 off, 1 normal, 2 frequent
    uint32_t nCoolEnd;    // cool-time tick at which the act is ready again; 0 ready
    ACT* pNext;
};

enum { ACTPOOL_SIZE = 384 };

extern ACT* ACTPOOL_pPool;      // the 384 nodes; null when they could not be made
extern ACT* ACTPOOL_pListPool;  // the free list

// Makes the action pool and the travelling-effect pool (once, at loading).
void ACTSYSTEM_Create();
// Takes the 384 nodes from the engine pool and puts them all on the free list.
void ACTPOOL_Create();
// Every node reset and free again (new or loaded game).
void ACTPOOL_Initialize();
void ACTTRANSSYSTEM_Initialize();
// A reset node off the free list; null when none is left.
ACT* ACTPOOL_Allocate();
// Resets a node and puts it back on the free list; null is ignored.
void ACTPOOL_Free(ACT* act);
// Returns every node of a list to the pool.
void ACTPOOL_FreeList(ACT* head);
// Pushes a node at the head of a list, or appends it at the tail; a null node is ignored.
void ACTPOOL_AddHead(ACT** list, ACT* act);
void ACTPOOL_AddTail(ACT** list, ACT* act);
// Unlinks and returns the head with its link cleared; null for an empty list.
ACT* ACTPOOL_PopHead(ACT** list);
// Unlinks node (previous null: node is the head), frees it and returns the node after it.
ACT* ACTLIST_RemoveNode(ACT** list, ACT* previous, ACT* node);
// Level 0, rows not set up, AI use 1, ready, unlinked.
void ACT_Initialize(ACT* act);

// The first SKILLTRAINBASE row of a class's skill slot; -1 when none.
int32_t ACTSYSTEM_FindTrainID(int32_t charClass, int32_t slot);

// Forgets the pool without touching the engine pool (tests).
void ACTPOOL_Reset();
// The i-th ACTUNITBASE row of an act's ACTDATABASE row; null for a null row or i outside its units.
const uint8_t* ACTDATA_GetActUnit(const uint8_t* act, int32_t i);
// Attribute 13 plus the mean of attributes 19 and 2.
int32_t CHAR_GetDefaultMagicDamage(CHARACTER* ch);
// One frame of the travelling effects, and their drawing.
void ACTTRANSSYSTEM_Process();
void ACTTRANSSYSTEM_Draw();
// Runs the units of the character's current act (at its hit frame).
void CHAR_ProcessAction(CHARACTER* ch);

// Mana cost of an act row's skill at a level from the row's formula; 0 for level 0 or a null row.
int32_t ACTDATA_GetMana(const uint8_t* act, int32_t level);
// The first SKILLDESCBASE row whose first byte is the act id; -1 when none.
int32_t ACTSYSTEM_FindDescID(int32_t act);
// Character level needed for a skill level: the act's SKILLTRAINBASE base level plus (level - 1)
// steps; 0 when the act has no training row.
int32_t CHAR_GetNeededLevelForSkill(CHARACTER* ch, int32_t act, int32_t level);
