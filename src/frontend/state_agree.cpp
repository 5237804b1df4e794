// Least form until this module lands.
#include "frontend/state_agree.h"

int32_t STATE_EnterAgree() { return 0; }
int32_t STATE_ExitAgree() { return 0; }
int32_t STATE_ProcessAgree() { return 0; }
