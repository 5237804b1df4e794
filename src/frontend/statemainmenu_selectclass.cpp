// Least form until this module lands.
#include "frontend/statemainmenu_selectclass.h"

uint8_t CREATECHARACTER_nFocusClass;

int32_t STATEMAINMENU_EnterSelectClass() { return 0; }
int32_t STATEMAINMENU_ExitSelectClass() { return 0; }
int32_t STATEMAINMENU_ProcessSelectClass() { return 0; }
int32_t STATEMAINMENU_PressKeySelectClass(int32_t) { return 0; }
