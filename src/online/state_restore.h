// Top-level state 11: the save restore from the carrier server.
#pragma once
#include <cstdint>

int32_t STATE_EnterRestore();
int32_t STATE_ExitRestore();
int32_t STATE_ProcessRestore();
int32_t STATE_PressKeyRestore(int32_t key);
