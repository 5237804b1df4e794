// Touch set-up: the input queue with its double-click rule.
#pragma once
#include <cstdint>

void TOUCH_Create();
void TOUCH_Destroy();
