// Top-level state 17: SaveSlot.
#pragma once
#include <cstdint>

#include "graphics/w_ImageSystem.h"

extern GRPIIMAGE gImgUI3;  // UI image of the save-slot and event screens
int32_t STATEMAINMENU_EnterSaveSlot();
int32_t STATEMAINMENU_ExitSaveSlot();
int32_t STATEMAINMENU_ProcessSaveSlot();
int32_t STATEMAINMENU_PressKeySaveSlot(int32_t key);
