// The NPC talk sub-state.
#pragma once
#include <cstdint>

#include "ui/s_ui_popupmsg.h"

// The NPC talk screen's layout; bit 0 of nFlags: open.
typedef PopupLayout NPCPOPUP;
extern NPCPOPUP NPCPopup;
