// The menu screens of the running game.
#pragma once
#include <cstdint>

#include "ui/s_ui_tipbox.h"

extern TIPBOX GAMEMENU_TipBox;     // the game menu's tip box
extern int32_t GAMEMENU_nTabIndex; // the game menu's current tab
