// Top-level state 14: Scenario.
#pragma once
#include <cstdint>

int32_t STATEMAINMENU_EnterScenario();
int32_t STATEMAINMENU_ExitScenario();
int32_t STATEMAINMENU_ProcessScenario();
int32_t STATEMAINMENU_PressKeyScenario(int32_t key);

// The press animation's step, and the action after it: the save slots for a new game or to continue.
void ProcessNewGameButtonAnimation();
void HandleNewGameEventAfterAnimation();
