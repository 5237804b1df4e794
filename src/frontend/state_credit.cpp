// Least form until this module lands.
#include "frontend/state_credit.h"

int32_t STATE_EnterCredit() { return 0; }
int32_t STATE_ExitCredit() { return 0; }
int32_t STATE_ProcessCredit() { return 0; }
int32_t STATE_PressKeyCredit(int32_t) { return 0; }
int32_t Credit_GetOstID() { return 0; }
