// Top-level state 2: Logo.
#pragma once
#include <cstdint>

int32_t STATE_EnterLogo();
int32_t STATE_ExitLogo();
int32_t STATE_ProcessLogo();
int32_t STATE_PressKeyLogo(int32_t key);
