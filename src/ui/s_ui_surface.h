// The full-screen fade: a colour cover that fades in or out, or holds.
#pragma once
#include <cstdint>

extern int32_t SURFACE_nType;  // 0 none, 1 fading in, 2 fading out, 3 holding

// Starts a fade of a type towards or from a colour.
void SURFACE_Command(int32_t type, uint32_t colour, int32_t value);
// True while a fade in or out runs: keys and processing wait.
bool SURFACE_CheckProcess();
bool SURFACE_CheckPressKey();
// Advances a fade and draws the cover.
void SURFACE_Process();
