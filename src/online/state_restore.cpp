// Least form until this module lands.
#include "online/state_restore.h"

int32_t STATE_EnterRestore() { return 0; }
int32_t STATE_ExitRestore() { return 0; }
int32_t STATE_ProcessRestore() { return 0; }
int32_t STATE_PressKeyRestore(int32_t) { return 0; }
