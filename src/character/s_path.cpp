// Least form until this module lands.
#include "character/s_path.h"

#include "host/host_trace.h"

void PATHPOOL_FreeList(PATH* head) { host::trace("PATHPOOL_FreeList", head != nullptr); }
void ASSYSTEM_Create() {}
void ASSYSTEM_Initialize() {}
void PATHPOOL_Create() {}
void PATHPOOL_Initialize() {}
