// Top-level states that install handlers doing nothing.
#pragma once
#include <cstdint>

// Each state here has the same four handlers as the live states: enter, exit, the per-frame
// process and a key press that takes the key code. Each handler returns int32_t.
int32_t STATEMAINMENU_EnterGrade();
int32_t STATEMAINMENU_ExitGrade();
int32_t STATEMAINMENU_ProcessGrade();
int32_t STATEMAINMENU_PressKeyGrade(int32_t key);
// NewGame is a state apart from Scenario, whose buttons lead to the save slots instead.
int32_t STATEMAINMENU_EnterNewGame();
int32_t STATEMAINMENU_ExitNewGame();
int32_t STATEMAINMENU_ProcessNewGame();
int32_t STATEMAINMENU_PressKeyNewGame(int32_t key);
int32_t STATEMAINMENU_EnterNetwork();
int32_t STATEMAINMENU_ExitNetwork();
int32_t STATEMAINMENU_ProcessNetwork();
int32_t STATEMAINMENU_PressKeyNetwork(int32_t key);
int32_t STATEMAINMENU_EnterChargeGuide();
int32_t STATEMAINMENU_ExitChargeGuide();
int32_t STATEMAINMENU_ProcessChargeGuide();
int32_t STATEMAINMENU_PressKeyChargeGuide(int32_t key);
int32_t STATEMAINMENU_EnterHelp();
int32_t STATEMAINMENU_ExitHelp();
int32_t STATEMAINMENU_ProcessHelp();
int32_t STATEMAINMENU_PressKeyHelp(int32_t key);
int32_t STATEMAINMENU_EnterSetupEnv();
int32_t STATEMAINMENU_ExitSetupEnv();
int32_t STATEMAINMENU_ProcessSetupEnv();
int32_t STATEMAINMENU_PressKeySetupEnv(int32_t key);
int32_t STATEMAINMENU_EnterHelpKeyset();
int32_t STATEMAINMENU_ExitHelpKeyset();
int32_t STATEMAINMENU_ProcessHelpKeyset();
int32_t STATEMAINMENU_PressKeyHelpKeyset(int32_t key);
// Gift and GameZone end the list with the same four-handler shape as the states before them.
int32_t STATEMAINMENU_EnterGift();
int32_t STATEMAINMENU_ExitGift();
int32_t STATEMAINMENU_ProcessGift();
int32_t STATEMAINMENU_PressKeyGift(int32_t key);
int32_t STATEMAINMENU_EnterGameZone();
int32_t STATEMAINMENU_ExitGameZone();
int32_t STATEMAINMENU_ProcessGameZone();
int32_t STATEMAINMENU_PressKeyGameZone(int32_t key);
// Does nothing.
void STATEMAINMENU_EndBackup();
