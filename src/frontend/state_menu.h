// Top-level state 6: Menu.
#pragma once
#include <cstdint>

int32_t STATE_EnterMenu();
int32_t STATE_ExitMenu();
int32_t STATE_ProcessMenu();
int32_t STATE_PressKeyMenu(int32_t key);

extern int32_t mainMenuFrameCnt;    // frames since the main menu was entered
extern uint32_t saveFileExistFlag;  // 1 when a save file exists (set on entry)
// Sets saveFileExistFlag (the save-move screen marks a moved save).
void changeFlagValue(uint32_t value);

// Background, title and effect circle of the opening animation.
void DrawMainMenu();
// The title's scale in per cent on frame n of the opening.
int32_t MAINMENU_TitleScale(int32_t n);
// The pressed look of the touched big button.
void DrawMainMenuButtonFocus();
// The press animation's step, and the action after it.
void ProcessMainMenuButtonAnimation();
void HandleMainMenuEventAfterAnimation();
