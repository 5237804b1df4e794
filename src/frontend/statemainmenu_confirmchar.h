// Top-level state 23: ConfirmChar.
#pragma once
#include <cstdint>

int32_t STATEMAINMENU_EnterConfirmChar();
int32_t STATEMAINMENU_ExitConfirmChar();
int32_t STATEMAINMENU_ProcessConfirmChar();
int32_t STATEMAINMENU_PressKeyConfirmChar(int32_t key);

struct UICONTROL;

// The information panel: the class and its six statistics.
void CONFIRMCHAR_DrawInfo(UICONTROL* control);
// A text button: red while pressed, else black, in font 2.
void MAINMENU_DrawMenuButton(UICONTROL* control, const char* text);
// OK: the game starts with the active slot and the focused class.
void CONFIRMCHAR_Ok();
