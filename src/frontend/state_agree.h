// Top-level state 3: Agree.
#pragma once
#include <cstdint>

int32_t STATE_EnterAgree();
int32_t STATE_ExitAgree();
int32_t STATE_ProcessAgree();
// Fills 3 bytes with the version of the terms the player accepts.
void GetVersionFromClause(uint8_t* version);
