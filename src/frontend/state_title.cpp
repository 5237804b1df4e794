// Least form until this module lands.
#include "frontend/state_title.h"

int32_t STATE_EnterTitle() { return 0; }
int32_t STATE_ExitTitle() { return 0; }
int32_t STATE_ProcessTitle() { return 0; }
int32_t STATE_PressKeyTitle(int32_t) { return 0; }
