// Least form until this module lands.
#include "ui/s_ui_popupmsg.h"

uint8_t POPUPMSG_bOn;
int32_t POPUPMSG_nType;
int32_t POPUPMSG_nDisplayType;
uint8_t isReleased;
void POPUPMSG_CreateOK(const char*, int32_t, int32_t, POPUPMSG_Callback, int32_t) {}
void POPUPMSG_CreateYesNOFromTextData(int32_t, int32_t, POPUPMSG_Callback, POPUPMSG_Callback, int32_t) {}
int32_t POPUPMSG_PressKey(int32_t) { return 0; }
int32_t IsInAtPopupButton(int32_t, int32_t, int32_t) { return 0; }
