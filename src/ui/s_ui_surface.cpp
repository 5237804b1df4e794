// Least form until this module lands.
#include "ui/s_ui_surface.h"

#include "host/host_trace.h"

int32_t SURFACE_nType;

void SURFACE_Command(int32_t type, uint32_t colour, int32_t value) {
    host::trace("SURFACE_Command", type, colour, value);
    SURFACE_nType = type;
}
bool SURFACE_CheckProcess() { return SURFACE_nType == 1 || SURFACE_nType == 2; }
bool SURFACE_CheckPressKey() { return SURFACE_nType == 1 || SURFACE_nType == 2; }
void SURFACE_Process() { host::trace("SURFACE_Process", SURFACE_nType); }
