// Learned acts: the act node pool, the act tables' lookups, the damage getters, and the execution
// of an act at its hit frame, unit by unit, on the characters its target kinds name.
#pragma once
#include <cstdint>

struct ACTTRANS;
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

// Unit kinds of ACTUNITBASE rows.
enum {
    ACTUNIT_PHYSICAL = 0,
    ACTUNIT_MAGIC = 1,
    ACTUNIT_BUFF = 2,
    ACTUNIT_STATE = 3,
    ACTUNIT_PASSIVE_ATTR = 4,
    ACTUNIT_HEAL = 5,
    ACTUNIT_SUMMON = 8,
    ACTUNIT_SET_ATTR = 10,
    ACTUNIT_RESET_ATTR = 11,
    ACTUNIT_COOL_RESET = 12,
    ACTUNIT_SUMMON_BOMB = 13,
    ACTUNIT_PASSIVE_STAT = 14,
};

// Bytes of an ACTDATABASE row the act execution reads (up to the hit sound at +28).
enum { ACTDATA_ROW_SIZE = 30, ACTUNIT_ROW_SIZE = 10 };

// The most characters one target list holds.
enum { ACT_TARGET_LIST_SIZE = 16 };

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
void ACT_Destroy(ACT* act);
// Forgets the pool without touching the engine pool (tests).
void ACTPOOL_Reset();

// The act's ACTDATABASE row when it holds at least bytes bytes; null otherwise.
const uint8_t* ACTDATA_GetRow(int32_t act, int32_t bytes);
// True when the act is a skill (bit 0 of its flags byte); false for an act without a row.
bool ACTDATA_IsSkill(int32_t act);
// The i-th ACTUNITBASE row of an act's ACTDATABASE row; null for a null row or i outside its units.
const uint8_t* ACTDATA_GetActUnit(const uint8_t* act, int32_t i);
// Mana cost of an act row at a level (0 at level 0); the cost of a learned act at its level.
int32_t ACTDATA_GetMana(const uint8_t* act, int32_t level);
int32_t ACT_GetMana(const ACT* act);
// The first SKILLDESCBASE row of an act; -1 when none.
int32_t ACTSYSTEM_FindDescID(int32_t act);
// The first SKILLTRAINBASE row of a class's skill slot; -1 when none.
int32_t ACTSYSTEM_FindTrainID(int32_t charClass, int32_t slot);
// The buff of an act's first buff unit; -1 when it has none.
int32_t ACTSYSTEM_FindBuffID(int32_t act);

// Executes the current act at its hit frame: at once on the targets around the character, or by
// travelling effects.
void CHAR_ProcessAction(CHARACTER* ch);
// Executes every unit of an act around a point; 1.
int32_t CHAR_ProcessActionDirect(CHARACTER* a, CHARACTER* target, int32_t x, int32_t y, int32_t act, int32_t level,
                                 int32_t reach);
// Executes every unit of a travelling effect's act where it is, with its reach; 1.
int32_t CHAR_ProcessActionDirectByActTrans(ACTTRANS* slot);
// Applies one unit of an act by a to t; false when it failed for t.
bool CHAR_ProcessActUnit(CHARACTER* a, CHARACTER* t, int32_t act, int32_t kind, int32_t param, int32_t op, int32_t val1,
                         int32_t val2);
// Puts the visual effect of an EFFECTINFOBASE row on t's own list; nothing when the effect pool is
// empty, and no plain hit effect (0, 1) from the hostile side on the player's side.
void CHAR_AddEffect(CHARACTER* a, CHARACTER* t, int32_t id);
// Takes every effect of an EFFECTINFOBASE row off the character's own list; null is ignored.
void CHAR_RemoveEffect(CHARACTER* ch, int32_t id);

// Damage rolls and their means: a roll between the minimum (19) and maximum (2) damage plus the
// physical (3) or magic (13) bonus.
int32_t CHAR_GetAttackDamage(CHARACTER* ch);
int32_t CHAR_GetMagicAttackDamage(CHARACTER* ch);
int32_t CHAR_GetDefaultDamage(CHARACTER* ch);
int32_t CHAR_GetDefaultMagicDamage(CHARACTER* ch);
// The mean physical damage raised by the damage bonus (12).
int32_t CHAR_GetNormalDamage(CHARACTER* ch);
// Every learned act is ready again.
void CHAR_InitCoolTime(CHARACTER* ch);

// One frame of the travelling effects, and their drawing.
void ACTTRANSSYSTEM_Process();
void ACTTRANSSYSTEM_Draw();
// Launches a travelling effect of an act from source to target; null when none was made.
ACTTRANS* ACTTRANSSYSTEM_Make(CHARACTER* source, CHARACTER* target, int32_t act, int32_t level);
