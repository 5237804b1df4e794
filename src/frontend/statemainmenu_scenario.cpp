// Least form until this module lands.
#include "frontend/statemainmenu_scenario.h"

int32_t STATEMAINMENU_EnterScenario() { return 0; }
int32_t STATEMAINMENU_ExitScenario() { return 0; }
int32_t STATEMAINMENU_ProcessScenario() { return 0; }
int32_t STATEMAINMENU_PressKeyScenario(int32_t) { return 0; }
