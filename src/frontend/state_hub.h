// Top-level state 4: Hub. The invitation to register with the hub platform: a framed page with
// a title and a message, the register and later buttons and a never-again check box.
#pragma once
#include <cstdint>

struct UICONTROL;

extern uint8_t HUB_ChechShow;  // the never-again box is ticked

int32_t STATE_EnterHub();
int32_t STATE_ExitHub();
int32_t STATE_ProcessHub();

// Lays out the page's title and message in the borrowed text controls.
void HUB_InitString();
// The page under the controls: background, frame, title, message and the box's caption.
void HUB_Draw();
// One step of the pressed button's animation; its action once it has faded out.
void HUB_ProcessAnimation();
// The action of the button whose animation ended: register (0) or later (1).
void HUB_HandleEventAfterAimation();
