// Top-level state 10: Config. Two tabs over the title: the settings tab chooses the resolution
// and the text language, the data tab uploads the saves to the hub's cloud save or downloads them.
#pragma once
#include <cstdint>

#include "engine/i_appinfo.h"

struct UICONTROL;

extern int32_t Config_TapState;                   // the shown tab: 0 settings, 1 data
extern int32_t Config_nLangType;                  // the language being chosen, 0..5
extern ORIGINALDISPLAY_INFO Config_DisplayInfo;   // the resolution being chosen

int32_t STATE_EnterConfig();
int32_t STATE_ExitConfig();
int32_t STATE_ProcessConfig();
// A pressed key goes to the open message box.
int32_t STATE_PressKeyConfig(int32_t key);

void Config_SetTapState(int32_t tab);
int32_t Config_GetTapState();
// 1 when the tab is shown.
int32_t Config_IsState(int32_t tab);

// Back: the chosen language applies; a changed resolution asks before the application quits,
// else the main menu follows.
void Config_EventCancel(UICONTROL* control, int32_t event);
// The chosen resolution into the display settings and init.dat, then the application ends.
void Config_ConfirmApply(uint64_t param);
// The data tab's buttons and their confirmations.
void Config_EventSaveUpload(UICONTROL* control, int32_t event);
void Config_SaveDataUploadConfirm(uint64_t param);
void Config_EventSaveDownload(UICONTROL* control, int32_t event);
void Config_SaveDataDownloadConfirm(uint64_t param);
void Config_EventHubLogout(UICONTROL* control, int32_t event);
