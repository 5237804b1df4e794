// Top-level state 3: Agree. The terms page with its one agreement button, which records the
// terms version and leads to the title.
#pragma once
#include <cstdint>

struct UICONTROL;

int32_t STATE_EnterAgree();
int32_t STATE_ExitAgree();
int32_t STATE_ProcessAgree();

// Lays out the terms text.
void AGREE_InitClause();
// The page: background, shade, terms text, title and the button.
void AGREE_Draw(UICONTROL* control);
// On release: the bundle's terms version into agree.dat, then the title.
void AGREE_Event(UICONTROL* control, int32_t event);
