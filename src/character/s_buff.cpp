// Least form until this module lands.
#include "character/s_buff.h"

#include "host/host_trace.h"

void BUFFPOOL_FreeList(BUFF* head) { host::trace("BUFFPOOL_FreeList", head != nullptr); }
void BUFFSYSTEM_Create() {}
void BUFFPOOL_Initialize() {}
