// Forms and controls, and the UI's colour table.
#pragma once
#include <cstdint>

extern uint16_t COLOR_nValue[16];
void COLOR_Initialize();
