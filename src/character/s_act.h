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

// Mana cost of an act row's skill at a level from the row's formula; 0 for level 0 or a null row.
int32_t ACTDATA_GetMana(const uint8_t* act, int32_t level);
// The first SKILLDESCBASE row whose first byte is the act id; -1 when none.
int32_t ACTSYSTEM_FindDescID(int32_t act);
// The character's learned act of that id; null when it has none.
ACT* CHAR_FindAction(CHARACTER* ch, int32_t id);
// Character level needed for a skill level: the act's SKILLTRAINBASE base level plus (level - 1)
// steps; 0 when the act has no training row.
int32_t CHAR_GetNeededLevelForSkill(CHARACTER* ch, int32_t act, int32_t level);
