// Least form until this module lands.
#include "frontend/state_agree.h"

int32_t STATE_EnterAgree() { return 0; }
int32_t STATE_ExitAgree() { return 0; }
int32_t STATE_ProcessAgree() { return 0; }

// Least form: the terms shown are version 1.0.0.
void GetVersionFromClause(uint8_t* version) {
    if (version == nullptr) return;
    version[0] = 1;
    version[1] = 0;
    version[2] = 0;
}
