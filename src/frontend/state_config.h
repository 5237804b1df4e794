// Top-level state 10: Config.
#pragma once
#include <cstdint>

int32_t STATE_EnterConfig();
int32_t STATE_ExitConfig();
int32_t STATE_ProcessConfig();
int32_t STATE_PressKeyConfig(int32_t key);
