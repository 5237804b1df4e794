// The rich-text control.
#pragma once
#include <cstdint>

// Makes the pool of 8 rich-text controls (once, at loading).
void TEXTCTRLSYSTEM2_Create();
// Least forms until this module lands: the lowest free slot 0 to 7, now taken (-1 when all are
// taken), and freeing a slot.
int32_t TEXTCTRLSYSTEM2_Allocate();
void TEXTCTRLSYSTEM2_Free(int32_t slot);
