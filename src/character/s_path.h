// Path search: a bounded A* over 8 x 8-pixel path tiles with its node and stack pools, the pool of
// path steps characters walk, and the character searches built on it.
//
// A path tile is a pixel coordinate shifted right by 3; tile (tx, ty) is the pixel (8 tx, 8 ty).
// A search expands at most 101 nodes inside a window of 30 tiles around the searching character,
// so blocked or distant goals fail fast.
#pragma once
#include <cstdint>

struct CHARACTER;

enum {
    ASPOOL_SIZE = 500,       // search nodes
    ASSTACKPOOL_SIZE = 100,  // entries of the improvement stack
    PATHPOOL_SIZE = 256,     // path steps of all characters
    ASNODE_MAX_CHILD = 4,
    ASTAR_MAX_STEP = 100,    // the step counter may reach this; one more step fails the search
    PATH_WINDOW = 30,        // tiles around the searching character a path may use
};

// One search node.
struct ASNODE {
    uint32_t f, g, h;  // g + h, cost from the start, estimate to the goal
    uint8_t x, y;      // path tile
    uint8_t nChildCount;
    ASNODE* pChild[ASNODE_MAX_CHILD];  // nodes reached from this one
    uint16_t nKey;     // x * key width + y
    ASNODE* pParent;
    ASNODE* pNext;     // in the open or the closed list
};

// One entry of the stack that carries an improvement to a node's descendants.
struct ASSTACK {
    ASNODE* pNode;
    ASSTACK* pNext;
};

typedef bool (*ASTAR_VALIDFUNC)(int32_t fx, int32_t fy, int32_t tx, int32_t ty);
typedef uint32_t (*ASTAR_COSTFUNC)(const ASNODE* parent, const ASNODE* child);

// One search.
struct ASTAR {
    uint8_t nStartX, nStartY, nGoalX, nGoalY;
    uint16_t nGoalKey;
    ASNODE* pOpen;     // ascending f
    ASNODE* pClosed;   // most recently closed first
    ASNODE* pBest;     // the node that ended the search
    ASSTACK* pStack;
    ASTAR_VALIDFUNC fpValid;
    ASTAR_COSTFUNC fpCost;
    uint8_t nKeyWidth;
    uint8_t nRange;    // 0: the goal tile itself; n: any tile within n steps of it
};

// One step of a character's path.
struct PATH {
    int16_t x, y;  // path tile
    PATH* pNext;
};

extern ASNODE* ASPOOL_pPool;
extern ASNODE* ASPOOL_pListPool;
extern ASSTACK* ASSTACKPOOL_pPool;
extern ASSTACK* ASSTACKPOOL_pListPool;
extern PATH* PATHPOOL_pPool;
extern PATH* PATHPOOL_pListPool;

extern CHARACTER* PATH_pExceptChar;    // the searching character
extern CHARACTER* PATH_pExceptTarget;  // a character that never blocks the search
extern uint8_t PATH_bIgnoreCharacter;  // characters never block while set
// While set, a member or companion under events' control goes round those at rest too (the AI's
// always do): steps into their rooms cost more, and the way through is taken only where the search
// finds no way round.
extern uint8_t PATH_bKeepOutOfFigures;
extern int32_t CHAR_nTargetFrame;      // frames of the target marker, restarted by a new target

// Pools: made once at loading from the engine pool, emptied for a new or loaded game.
void ASSYSTEM_Create();
// Forgets the node, stack and path pools and the search globals without touching the memory
// pool (tests).
void ASSYSTEM_Reset();
void ASSYSTEM_Initialize();
void ASPOOL_Create();
void ASPOOL_Initialize();
void ASSTACKPOOL_Create();
void ASSTACKPOOL_Initialize();
// A cleared node or stack entry; null when the pool is exhausted.
ASNODE* ASPOOL_Allocate();
void ASPOOL_Free(ASNODE* node);
void ASPOOL_FreeList(ASNODE* head);
ASSTACK* ASSTACKPOOL_Allocate();
void ASSTACKPOOL_Free(ASSTACK* entry);
void ASSTACKPOOL_FreeList(ASSTACK* head);
void ASNODE_Initialize(ASNODE* node);
void ASNODE_Destroy(ASNODE* node);
void ASSTACK_Initialize(ASSTACK* entry);
void ASSTACK_Destroy(ASSTACK* entry);
// List helpers: at the head, by ascending f (before the first node whose f is not smaller).
void ASLIST_AddHead(ASNODE** list, ASNODE* node);
void ASLIST_AddOrder(ASNODE** list, ASNODE* node);
ASNODE* ASLIST_PopHead(ASNODE** list);
void ASSTACKLIST_AddHead(ASSTACK** list, ASSTACK* entry);
ASSTACK* ASSTACKLIST_PopHead(ASSTACK** list);

// The A* engine.
void ASTAR_ASTAR(ASTAR* as);
// Returns every node and stack entry the search still holds.
void ASTAR__ASTAR(ASTAR* as);
void ASTAR_ClearNodes(ASTAR* as);
// Searches from the start tile to the goal tile (or to within range of it); on true the best
// node and its parents give the path.
bool ASTAR_GeneratePath(ASTAR* as, uint8_t sx, uint8_t sy, uint8_t gx, uint8_t gy, int32_t range);
// One step: 1 reached, 0 go on, -1 failed.
int32_t ASTAR_Step(ASTAR* as);
bool ASTAR_CreateChildren(ASTAR* as, ASNODE* node);
bool ASTAR_LinkChild(ASTAR* as, ASNODE* node, int32_t x, int32_t y);
bool ASTAR_UpdateParents(ASTAR* as, ASNODE* node);
ASNODE* ASTAR_GetBest(ASTAR* as);
ASNODE* ASTAR_CheckList(ASNODE* list, uint16_t key);
void ASTAR_AddToOpen(ASTAR* as, ASNODE* node);
bool ASTAR_Push(ASTAR* as, ASNODE* node);
ASNODE* ASTAR_Pop(ASTAR* as);

// Path steps.
void PATHPOOL_Create();
void PATHPOOL_Initialize();
PATH* PATHPOOL_Allocate();
void PATHPOOL_Free(PATH* node);
void PATHPOOL_FreeList(PATH* head);
void PATHLIST_AddHead(PATH** list, PATH* node);
PATH* PATHLIST_PopHead(PATH** list);
void PATH_Initialize(PATH* node);
void PATH_Destroy(PATH* node);

// The key width of searches on the current map: it covers the path tiles of both axes.
uint8_t PATH_GetKeyWidth();
// May the searching character step from one path tile to the next?
bool PATH_IsValid(int32_t fx, int32_t fy, int32_t tx, int32_t ty);
// 1 for an allowed step, 3 otherwise; for a member's search that keeps out of figures (see
// PATH_bKeepOutOfFigures), more for a step into the room of someone at rest.
uint32_t PATH_GetCost(const ASNODE* parent, const ASNODE* child);

// The core search toward a pixel: the old path is dropped; on success the new one is stored.
bool CHAR_SearchPath(CHARACTER* ch, int32_t px, int32_t py, int32_t range);
// Searches ch's walk again from where it stands, to the same goal with the same range (and the
// same target, which never blocks it), going round the rooms of the figures at rest (not their
// gauges) as a member's search goes round their rooms, whoever walks; true with the new path
// stored. Where that search finds no way with a step, the old path stays and the result is false.
bool CHAR_SearchPathAgainRoundFigures(CHARACTER* ch);
// Could ch walk from one point to the other? Nothing is stored.
bool CHAR_SearchSimplePath(CHARACTER* ch, int32_t fx, int32_t fy, int32_t tx, int32_t ty);
// A path toward another character, which never blocks it; false for a null target.
bool CHAR_SearchPathAsTarget(CHARACTER* ch, CHARACTER* target, int32_t range);
// A path to a pixel; characters block unless ignore is set.
bool CHAR_SearchPathAsLocationEx(CHARACTER* ch, int32_t px, int32_t py, int32_t range, bool ignore);
// CHAR_SearchPathAsLocationEx ignoring characters exactly in the event sub-state.
bool CHAR_SearchPathAsLocation(CHARACTER* ch, int32_t px, int32_t py, int32_t range);
// CHAR_SearchPathAsLocation; on success a non-null callback becomes ch's path-end callback.
bool CHAR_SearchPathAsLocationAndNotify(CHARACTER* ch, int32_t px, int32_t py, int32_t range,
                                        void (*callback)(CHARACTER*));
// A path to the point n pixels away in a direction, keeping ch's path-end callback.
bool CHAR_MakeMove(CHARACTER* ch, int32_t direction, int32_t n);
// Stores the target; a different target (or none) restarts the target marker.
void CHAR_SetTarget(CHARACTER* ch, CHARACTER* target);
