// Least form until this module lands.
#include "touch/w_UIControlList.h"

#include "host/host_trace.h"

UICONTROLLIST UI_listControl;
void UICONTROLLIST_Event(UICONTROLLIST*, int32_t event, int32_t x, int32_t y, uint32_t) { host::trace("UICONTROLLIST_Event", event, x, y); }
