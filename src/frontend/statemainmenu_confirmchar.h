// Top-level state 23: ConfirmChar.
#pragma once
#include <cstdint>

int32_t STATEMAINMENU_EnterConfirmChar();
int32_t STATEMAINMENU_ExitConfirmChar();
int32_t STATEMAINMENU_ProcessConfirmChar();
int32_t STATEMAINMENU_PressKeyConfirmChar(int32_t key);
