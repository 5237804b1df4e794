// Least form until this module lands.
#include "ui/s_ui_popupmsg.h"

#include "host/host_trace.h"

uint8_t POPUPMSG_bOn;
int32_t POPUPMSG_nType;
int32_t POPUPMSG_nDisplayType;
uint8_t isReleased;
static const char* last_text = "";
const char* POPUPMSG_LastText() { return last_text; }
void POPUPMSG_CreateOK(const char* text, int32_t passMode, int32_t displayType, POPUPMSG_Callback ok, int32_t) {
    host::trace("POPUPMSG_CreateOK", passMode, displayType, ok != nullptr);
    last_text = text ? text : "";
}
void POPUPMSG_CreateYesNOFromTextData(int32_t textId, int32_t displayType, POPUPMSG_Callback, POPUPMSG_Callback, int32_t) {
    host::trace("POPUPMSG_CreateYesNOFromTextData", textId, displayType);
}
int32_t POPUPMSG_PressKey(int32_t key) {
    host::trace("POPUPMSG_PressKey", key, isReleased);
    return 0;
}
int32_t IsInAtPopupButton(int32_t event, int32_t x, int32_t y) {
    host::trace("IsInAtPopupButton", event, x, y);
    return 0;
}
void POPUPMSG_CreateOKFromTextData(int32_t textId, int32_t displayType, POPUPMSG_Callback ok, int32_t) {
    host::trace("POPUPMSG_CreateOKFromTextData", textId, displayType, ok != nullptr);
}
void POPUPMSG_Draw() { host::trace("POPUPMSG_Draw"); }
void POPUPMSG_TouchEvent() { host::trace("POPUPMSG_TouchEvent"); }
