// Settings files: the options, the frame period and the settings the boot reads.
#pragma once
#include <cstdint>

extern uint16_t APPINFO_nTimer;   // frame period in ms
// Loads the settings and sets the frame period.
void APPINFO_Initialize();
// The key layout of the settings (always 0).
int32_t APPINFO_GetKeyType();
// 1 when agree.dat exists (the terms were accepted on an earlier launch), else 0.
int32_t GMAELOADER_DownLoadCheck();
