// Settings files: the options, the frame period and the settings the boot reads.
#pragma once
#include <cstdint>

extern uint16_t APPINFO_nTimer;   // frame period in ms
// The settings block of environment.inf; byte 0 holds the flags (bit 1: sound on).
extern uint8_t envInfoData[114];
// The option block the option getters read.
extern uint8_t g_sEnv[8];
// Loads the settings and sets the frame period.
void APPINFO_Initialize();
// The key layout of the settings.
int32_t APPINFO_GetKeyType();
// The vibration level of the settings.
int32_t APPINFO_GetVibration();
