// The tick notifier: callbacks due after a number of ticks.
#pragma once
#include <cstdint>

struct NOTIFIER;
using NOTIFIERFUNC = void (*)(NOTIFIER* entry);

// One scheduled call; the callback reads its user data from the entry.
struct NOTIFIER {
    int32_t nDueTick;        // -1: free entry
    uint8_t userData[8];
    NOTIFIERFUNC fpCallback;
    uint8_t bFree;           // 1 free, 0 scheduled
};

extern NOTIFIER* g_pNotifierPool;
extern uint32_t g_nNotifierPoolMaxSize;
extern uint32_t g_nNotifierPoolSize;
extern uint32_t g_nNotifierPoolIndex;
extern uint32_t g_nNotifierTimeCount;

// Schedules callback(entry) delay ticks from now; 1 when scheduled, 0 when no entry could be had.
// A callback may add entries; the array may then move, so it reads its user data before adding.
int32_t SIMPLENOTIFIER_Add(uint32_t delay, NOTIFIERFUNC callback, const void* userData);
// Runs the due notifications; called after each process call of the top-level state. The number
// of scheduled entries seen; 0, with the tick standing still, while no entry is in use.
uint32_t SIMPLENOTIFIER_Process();
// Frees the array; capacity, count and cursor back to 0.
void SIMPLENOTIFIER_Destroy();
// A reserved entry due delay ticks from now with the callback and 8 bytes of user data (null: zeros);
// null when no entry could be had or the due tick would not fit.
NOTIFIER* SIMPLENOTIFIER_Create(uint32_t delay, NOTIFIERFUNC callback, const void* userData);
// Marks a reserved entry scheduled: 1, or 0 for null.
int32_t SIMPLENOTIFIER_AddTail(NOTIFIER* entry);
// A free entry, taken into use (the array grows first when full); null when none could be had.
NOTIFIER* SIMPLENOTIFIER_GetSlot();
// Grows the array in steps of 32 while fewer than n entries are free; stops when the pool has no room.
void SIMPLENOTIFIER_CheckCapacity(uint32_t n);
// Frees an entry of the array; null, a free entry or an address outside the array is ignored.
void SIMPLENOTIFIER_Remove(NOTIFIER* entry);
// 1 when no entry is in use, else 0.
int32_t SIMPLENOTIFIER_IsEmpty();
// Forgets the array without freeing it and sets the tick to 0 (tests; the engine pool is reset with it).
void SIMPLENOTIFIER_Reset();
