// Least form until this module lands.
#include "ui/s_ui_npcbox.h"

#include "host/host_trace.h"

int32_t IsInAtNPCPopupButton(int32_t event, int32_t x, int32_t y) {
    host::trace("IsInAtNPCPopupButton", event, x, y);
    return 0;
}

void PLAYUI_Create() {}
