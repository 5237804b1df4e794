// Least form until this module lands.
#include "frontend/state_config.h"

int32_t STATE_EnterConfig() { return 0; }
int32_t STATE_ExitConfig() { return 0; }
int32_t STATE_ProcessConfig() { return 0; }
int32_t STATE_PressKeyConfig(int32_t) { return 0; }
