// Least form until this module lands.
#include "world/s_item.h"

#include "host/host_trace.h"

void ITEMPOOL_Free(ITEM* item) { host::trace("ITEMPOOL_Free", item != nullptr); }
