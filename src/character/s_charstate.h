// Status-effect nodes: the pool of 128 and the list operations characters use.
#pragma once
#include <cstdint>

struct CHARACTER;

// One status effect on a character, node of its status list.
struct CHARSTATE {
    uint8_t nID;          // status id 0 to 20
    int16_t nDuration;    // frames
    int16_t nElapsed;     // frames
    uint8_t nValue;       // extra value
    CHARACTER* pLinked;   // caster, controller or summoner (not owned)
    CHARSTATE* pNext;
};

enum { CHARSTATEPOOL_SIZE = 128 };

extern CHARSTATE* CHARSTATEPOOL_pPool;      // the 128 nodes; null when the pool could not be made
extern CHARSTATE* CHARSTATEPOOL_pListPool;  // the free list

// Takes the nodes from the engine pool and puts them all on the free list.
void CHARSTATEPOOL_Create();
// Clears every node and puts it on the free list; the last node of the block is handed out first.
void CHARSTATEPOOL_Initialize();
// Pops a free node with its links cleared; null when none is left.
CHARSTATE* CHARSTATEPOOL_Allocate();
// Clears a node's links and pushes it on the free list; null is ignored.
void CHARSTATEPOOL_Free(CHARSTATE* node);
// Frees every node of a list.
void CHARSTATEPOOL_FreeList(CHARSTATE* head);
// Forgets the pool without touching the engine pool (tests).
void CHARSTATEPOOL_Reset();
// Pushes a node at the head of a list; null is ignored.
void CHARSTATELIST_AddHead(CHARSTATE** list, CHARSTATE* node);
// Unlinks and returns the head with its next cleared; null for an empty list.
CHARSTATE* CHARSTATELIST_PopHead(CHARSTATE** list);
// Unlinks node (previous null: node is the head), frees it and returns the node after it; null
// when the list is empty or node is null.
CHARSTATE* CHARSTATELIST_RemoveNode(CHARSTATE** list, CHARSTATE* previous, CHARSTATE* node);
// The first status node of the character with the id; null when none.
CHARSTATE* CHAR_FindCharState(const CHARACTER* ch, int32_t id);
// True when the status mask holds a status that keeps a character from being made active.
bool CHARSTATESYSTEM_IsNoActive(uint32_t mask);

// ---- Statuses on characters ----

enum { CHARSTATE_COUNT = 21 };  // status ids 0 to 20

// Puts status on target from caster for units of 15 frames (shorter on tougher monsters); false
// when the target is immune, the status cannot be taken or the pool is exhausted.
bool CHAR_SetCharState(CHARACTER* caster, CHARACTER* target, int32_t status, int32_t units);
// A new node of the status for the frames, after freeing the target's node of the same status;
// not linked. Null for a status outside 0 to 20 or an exhausted pool.
CHARSTATE* CHAR_CreateCharState(CHARACTER* caster, CHARACTER* target, int32_t status, int32_t frames);
// Switch a status's bit on or off with what goes with it; a status outside 0 to 20 is ignored.
void CHAR_SetCharStateOn(CHARACTER* ch, int32_t status);
void CHAR_SetCharStateOff(CHARACTER* ch, int32_t status);
// Frees the character's node of the status and switches it off; a status outside 0 to 20 is ignored.
void CHAR_RemoveState(CHARACTER* ch, int32_t status);
// Switches off and frees every status.
void CHAR_RemoveStateAll(CHARACTER* ch);
// Switches off and frees every harmful status, keeping the others in order.
void CHAR_RemoveDebuff(CHARACTER* ch);
// Marks stale the attributes the status changes.
void CHAR_ResetAttributeFromCharState(CHARACTER* ch, int32_t status);
// True when any status of the mask is on.
bool CHAR_IsInStateGroup(const CHARACTER* ch, uint32_t mask);
// Removes every status whose bit is in the mask.
void CHAR_CancelStateGroup(CHARACTER* ch, uint32_t mask);
// True for an active party member that carries neither a controlling nor a sealing status.
bool CHAR_CanBeActive(CHARACTER* ch);
// The status act: a chance per mille (rolled twice against a hostile target, whose resistance
// lowers it), then the status; a hostile target hates the caster for it. False when it fails.
bool CHAR_Act_State(CHARACTER* caster, CHARACTER* target, int32_t status, int32_t units, int32_t chance);
