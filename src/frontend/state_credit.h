// Top-level state 9: Credit.
#pragma once
#include <cstdint>

int32_t STATE_EnterCredit();
int32_t STATE_ExitCredit();
int32_t STATE_ProcessCredit();
int32_t STATE_PressKeyCredit(int32_t key);
// The soundtrack id of the current credits track.
int32_t Credit_GetOstID();
