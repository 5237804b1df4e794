// Least form until this module lands.
#include "frontend/statemainmenu_confirmchar.h"

int32_t STATEMAINMENU_EnterConfirmChar() { return 0; }
int32_t STATEMAINMENU_ExitConfirmChar() { return 0; }
int32_t STATEMAINMENU_ProcessConfirmChar() { return 0; }
int32_t STATEMAINMENU_PressKeyConfirmChar(int32_t) { return 0; }
