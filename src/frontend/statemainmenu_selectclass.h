// Top-level state 21: SelectClass.
#pragma once
#include <cstdint>

extern uint8_t CREATECHARACTER_nFocusClass;  // the class chosen on the screen

int32_t STATEMAINMENU_EnterSelectClass();
int32_t STATEMAINMENU_ExitSelectClass();
int32_t STATEMAINMENU_ProcessSelectClass();
int32_t STATEMAINMENU_PressKeySelectClass(int32_t key);
