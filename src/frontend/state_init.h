// Top-level state 0: Init.
#pragma once
#include <cstdint>

int32_t STATE_EnterInit();
int32_t STATE_ExitInit();
int32_t STATE_ProcessInit();
int32_t STATE_PressKeyInit(int32_t key);
