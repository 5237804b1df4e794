// The event sub-state: the world moves on under the running event without the play-only work;
// the whole screen confirms and a button in the top-right corner skips.
#pragma once
#include <cstdint>

// The choice box's touch flag and entry (isChoicePopupActive, IsInAtChoiceButton) live with the
// choice state.
#include "gamestate/gamestate_choice.h"

struct UICONTROL;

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
