// The wipe-out sub-state and its popup.
#pragma once
#include <cstdint>

#include "ui/s_ui_popupmsg.h"

// The wipe-out popup's layout; bit 0 of nFlags: open.
typedef PopupLayout WIPEOUTPOPUP;
extern WIPEOUTPOPUP WipeOutPopup;
// A touch release on the popup's buttons.
void IsInAtWipePopupButton(uint32_t event, uint32_t x, uint32_t y);
