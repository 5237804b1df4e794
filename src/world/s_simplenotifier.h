// The tick notifier: callbacks due after a number of frames.
#pragma once
#include <cstdint>

// Runs the due notifications; called once per frame.
void SIMPLENOTIFIER_Process();
void SIMPLENOTIFIER_Destroy();
