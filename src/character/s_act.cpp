// Least form until this module lands.
#include "character/s_act.h"

#include "host/host_trace.h"

void ACTPOOL_FreeList(ACT* head) { host::trace("ACTPOOL_FreeList", head != nullptr); }
void ACTSYSTEM_Create() {}
void ACTPOOL_Initialize() {}
void ACTTRANSSYSTEM_Initialize() {}
