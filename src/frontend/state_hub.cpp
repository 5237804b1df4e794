// Least form until this module lands.
#include "frontend/state_hub.h"

int32_t STATE_EnterHub() { return 0; }
int32_t STATE_ExitHub() { return 0; }
int32_t STATE_ProcessHub() { return 0; }
