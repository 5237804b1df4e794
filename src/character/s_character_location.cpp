// Least form until this module lands.
#include "character/s_character_location.h"

#include "host/host_trace.h"

void CHARLOCSYSTEM_Load() { host::trace("CHARLOCSYSTEM_Load"); }
void CHARLOCSYSTEM_Create() {}
void CHARLOCSYSTEM_Initialize() {}
