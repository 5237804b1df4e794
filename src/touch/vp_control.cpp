// Least form until this module lands.
#include "touch/vp_control.h"

#include "graphics/w_ImageSystem.h"
#include "host/host_trace.h"

VPOBJECT gVpControl[15] = {};

void VP_TouchEvent(uint32_t event, uint32_t x, uint32_t y) { host::trace("VP_TouchEvent", event, x, y); }
void VP_Destroy() {}
// The in-game image units come with the pad: the heads-up display draws from them.
void VP_Create() {
    host::trace("VP_Create");
    IMGSYS_InternalLoad();
}
void VP_ObjectInit() { host::trace("VP_ObjectInit"); }
void VP_Process() { host::trace("VP_Process"); }
void VP_Draw() { host::trace("VP_Draw"); }
