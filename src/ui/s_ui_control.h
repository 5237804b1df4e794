// Forms and controls, and the UI's colour table.
#pragma once
#include <cstdint>

// The UI's 16 colours as frame-buffer pixels; 0 white and 1 black are the default text colours.
extern uint32_t COLOR_nValue[16];
// Makes the colour table with the renderer's pixel routine (after GRP_Initialize).
void COLOR_Initialize();

// Makes the pool of 5 list boxes (once, at loading).
void LISTBOXPOOL_Create();
// Frees every list box of the pool of 5.
void LISTBOXPOOL_FreeAll();
