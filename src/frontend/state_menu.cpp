// Least form until this module lands.
#include "frontend/state_menu.h"

int32_t STATE_EnterMenu() { return 0; }
int32_t STATE_ExitMenu() { return 0; }
int32_t STATE_ProcessMenu() { return 0; }
int32_t STATE_PressKeyMenu(int32_t) { return 0; }
int32_t mainMenuFrameCnt;
