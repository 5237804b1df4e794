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
int32_t SIMPLENOTIFIER_Add(uint32_t delay, NOTIFIERFUNC callback, const void* userData);
// Runs the due notifications; called after each process call of the top-level state.
uint32_t SIMPLENOTIFIER_Process();
void SIMPLENOTIFIER_Destroy();
