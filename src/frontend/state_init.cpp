// Least form until this module lands.
#include "frontend/state_init.h"

int32_t STATE_EnterInit() { return 0; }
int32_t STATE_ExitInit() { return 0; }
int32_t STATE_ProcessInit() { return 0; }
int32_t STATE_PressKeyInit(int32_t) { return 0; }
