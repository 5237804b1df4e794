// Top-level state 4: Hub.
#pragma once
#include <cstdint>

int32_t STATE_EnterHub();
int32_t STATE_ExitHub();
int32_t STATE_ProcessHub();
