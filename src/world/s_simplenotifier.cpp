// Least form until this module lands: nothing is scheduled.
#include "world/s_simplenotifier.h"

NOTIFIER* g_pNotifierPool = nullptr;
uint32_t g_nNotifierPoolMaxSize = 0;
uint32_t g_nNotifierPoolSize = 0;
uint32_t g_nNotifierPoolIndex = 0;
uint32_t g_nNotifierTimeCount = 0;

int32_t SIMPLENOTIFIER_Add(uint32_t, NOTIFIERFUNC, const void*) { return 0; }
uint32_t SIMPLENOTIFIER_Process() { return 0; }
void SIMPLENOTIFIER_Destroy() {}
