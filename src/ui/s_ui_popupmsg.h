// The message box and the popup layout.
#pragma once
#include <cstdint>

typedef void (*POPUPMSG_Callback)(int32_t param);
extern uint8_t POPUPMSG_bOn;          // bit 0: a box is shown
extern int32_t POPUPMSG_nType;        // 0 the OK box
extern int32_t POPUPMSG_nDisplayType;
extern uint8_t isReleased;            // a touch release is being sent as a key
// Opens an OK box; nothing while the applet is being destroyed.
void POPUPMSG_CreateOK(const char* text, int32_t passMode, int32_t displayType, POPUPMSG_Callback ok, int32_t param);
// Opens a Yes/No box with the text of a TEXTDATABASE row.
void POPUPMSG_CreateYesNOFromTextData(int32_t textId, int32_t displayType, POPUPMSG_Callback yes, POPUPMSG_Callback no, int32_t param);
// Opens an OK box with the text of a TEXTDATABASE row.
void POPUPMSG_CreateOKFromTextData(int32_t textId, int32_t displayType, POPUPMSG_Callback ok, int32_t param);
// Draws the open box.
void POPUPMSG_Draw();
// Hands a pending key press to the open box and clears it.
void POPUPMSG_TouchEvent();
// Offers a key to the box: 1 when it took it.
int32_t POPUPMSG_PressKey(int32_t key);
// A touch on the box at a logical point: 1 when it was used.
int32_t IsInAtPopupButton(int32_t event, int32_t x, int32_t y);
// The text of the last box opened.
const char* POPUPMSG_LastText();
