// Least form until this module lands.
#include "ui/s_ui_instantmsg.h"

#include "host/host_trace.h"

void INSTANTMSGSYSTEM_Create() {}
void INSTANTMSGSYSTEM_Unload() {}

// Least form until this module lands: what is added is recorded (kind, frames, copy mode).
int32_t INSTANTMSGSYSTEM_Add(int32_t kind, const char*, int32_t x, int32_t y, int32_t, int32_t frames,
                             int32_t copyMode, CHARACTER*) {
    host::trace("INSTANTMSGSYSTEM_Add", kind, x, y, frames, copyMode);
    return 1;
}
void INSTANTMSGSYSTEM_Process() { host::trace("INSTANTMSGSYSTEM_Process"); }
void INSTANTMSGSYSTEM_Draw() { host::trace("INSTANTMSGSYSTEM_Draw"); }
