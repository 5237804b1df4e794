// Top-level state 3: Agree.
#pragma once
#include <cstdint>

int32_t STATE_EnterAgree();
int32_t STATE_ExitAgree();
int32_t STATE_ProcessAgree();
