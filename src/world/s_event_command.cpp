// Least form until the event commands land.
#include "world/s_event.h"

int32_t EVTSYSTEM_RunCommand(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, const char*) { return EVTCMD_FINISHED; }
void EVTSYSTEM_ExitMenu(int32_t) {}
