// The event sub-state: the world moves on under the running event without the play-only work;
// the whole screen confirms and a button in the top-right corner skips.
#pragma once
#include <cstdint>

struct UICONTROL;

extern uint8_t isChoicePopupActive;  // bit 0: the choice popup is open
// A touch on the choice buttons at a logical point: 1 when it was on a button.
int32_t IsInAtChoiceButton(int32_t event, uint32_t x, uint32_t y);
// Sub-state handlers.
void GAMESTATE_EnterEvent();
void GAMESTATE_ExitEvent();
void GAMESTATE_ProcessEvent();
void GAMESTATE_DrawEvent();
// The two touch controls: a release on the screen confirms, on the skip button skips.
void EVENTSTATE_EventOK(UICONTROL* control, int32_t event);
void EVENTSTATE_EventSkip(UICONTROL* control, int32_t event);
// The skip button, drawn only while the running event may still be skipped.
void EVENTSTATE_DrawSkip(UICONTROL* control);
