// Top-level state 6: Menu.
#pragma once
#include <cstdint>

int32_t STATE_EnterMenu();
int32_t STATE_ExitMenu();
int32_t STATE_ProcessMenu();
int32_t STATE_PressKeyMenu(int32_t key);
extern int32_t mainMenuFrameCnt;  // frames since the main menu was entered
