// The full-screen fade: a colour cover that fades in or out in steps of 25 per cent a frame, or
// holds at a given strength.
#pragma once
#include <cstdint>

enum { SURFACE_OFF = 0, SURFACE_FADE_IN = 1, SURFACE_FADE_OUT = 2, SURFACE_HOLD = 3 };

extern int32_t SURFACE_nType;    // SURFACE_*
extern uint32_t SURFACE_nParam1; // the colour (frame-buffer pixel)
extern int32_t SURFACE_nParam2;  // progress 0 to 100; the cover shows at 100 - progress per cent

// Type 1 fades in from the colour (progress 0), 2 fades out to it (progress 100), 3 holds at the
// given progress; any other type stops the cover and keeps colour and progress.
void SURFACE_Command(int32_t type, uint32_t colour, int32_t progress);
// One frame: steps a fade (ending it at 0 or 100) and covers the whole screen (textured).
void SURFACE_Process();
// 1 while a fade in or out runs (keys and processing wait), else 0.
int32_t SURFACE_CheckPressKey();
int32_t SURFACE_CheckProcess();
