// Least form until this module lands.
#include "touch/w_MiniMap.h"

#include "host/host_trace.h"

void MiniMap_CreateFirst() {}
void MiniMap_Destroy() {}
void MiniMap_Create() { host::trace("MiniMap_Create"); }
