// Least form until this module lands.
#include "touch/w_UIControlList.h"

UICONTROLLIST UI_listControl;
void UICONTROLLIST_Event(UICONTROLLIST*, int32_t, int32_t, int32_t, uint32_t) {}
