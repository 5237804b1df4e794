// Top-level state 5: Title.
#pragma once
#include <cstdint>

struct UICONTROL;

int32_t STATE_EnterTitle();
int32_t STATE_ExitTitle();
int32_t STATE_ProcessTitle();
int32_t STATE_PressKeyTitle(int32_t key);

// Draws the title background (part 0 of image unit 8) at the origin; also the loading screen's.
void DrawTitleBackground();
// The title's one control: draws the whole screen; a release leads on.
void TITLE_Draw(UICONTROL* control);
void TITLE_Event(UICONTROL* control, int32_t event);
