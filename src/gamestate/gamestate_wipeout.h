// The wipe-out sub-state and its popup.
#pragma once
#include <cstdint>

#include "ui/s_ui_popupmsg.h"

// The wipe-out popup's layout; bit 0 of nFlags: open.
typedef PopupLayout WIPEOUTPOPUP;
extern WIPEOUTPOPUP WipeOutPopup;
// A touch release on the popup's buttons.
void IsInAtWipePopupButton(uint32_t event, uint32_t x, uint32_t y);
// Sub-state handlers.
void GAMESTATE_EnterRest();
void GAMESTATE_ProcessRest();
void GAMESTATE_DrawRest();
void GAMESTATE_EnterWipeout();
void GAMESTATE_ProcessWipeout();
void GAMESTATE_DrawWipeout();
void GAMESTATE_PressKeyWipeout(int32_t key);
void GAMESTATE_EnterRevive();
void GAMESTATE_ProcessRevive();
void GAMESTATE_DrawRevive();
// Closes the wipe-out popup.
void TerminateWipePopup();
