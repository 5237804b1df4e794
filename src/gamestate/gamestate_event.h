// The event sub-state and its choice popup.
#pragma once
#include <cstdint>

extern uint8_t isChoicePopupActive;  // bit 0: the choice popup is open
// A touch on the choice buttons at a logical point: 1 when it was on a button.
int32_t IsInAtChoiceButton(int32_t event, uint32_t x, uint32_t y);
// Sub-state handlers.
void GAMESTATE_EnterEvent();
void GAMESTATE_ExitEvent();
void GAMESTATE_ProcessEvent();
void GAMESTATE_DrawEvent();
