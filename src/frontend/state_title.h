// Top-level state 5: Title.
#pragma once
#include <cstdint>

int32_t STATE_EnterTitle();
int32_t STATE_ExitTitle();
int32_t STATE_ProcessTitle();
int32_t STATE_PressKeyTitle(int32_t key);

// Draws the title background (part 0 of image unit 8) at the origin; also the loading screen's.
void DrawTitleBackground();
