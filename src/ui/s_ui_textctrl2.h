// The rich-text control.
#pragma once
#include <cstdint>

// Makes the pool of 8 rich-text controls (once, at loading).
void TEXTCTRLSYSTEM2_Create();
