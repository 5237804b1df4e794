// Least form until this module lands.
#include "frontend/state_logo.h"

int32_t STATE_EnterLogo() { return 0; }
int32_t STATE_ExitLogo() { return 0; }
int32_t STATE_ProcessLogo() { return 0; }
int32_t STATE_PressKeyLogo(int32_t) { return 0; }
