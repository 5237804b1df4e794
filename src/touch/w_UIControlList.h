// Lists of touch controls.
#pragma once
#include <cstdint>

struct UICONTROLLIST {
    int32_t nCount;
};
extern UICONTROLLIST UI_listControl;  // the control list of the current screen
// Delivers a touch event to the list's controls.
void UICONTROLLIST_Event(UICONTROLLIST* list, int32_t event, int32_t x, int32_t y, uint32_t flag);
