// Bridges through which the game asks the shell about the device.
#pragma once
#include <cstdint>

// The device language as a text-language value (1 Korean, 2 Japanese, 3 French, 4 Chinese
// traditional, 5 Chinese simplified, else 0); worked out on the first call, then cached.
uint32_t Extend_GetConfigLanguage();

// Sends the install statistics (first launch).
void Extend_DownloadCheck();
// Sends the game notice request: 1 when it was started, 0 when no connection can be made.
int32_t Extend_RequestNotice();

// Forgets the cached device language (tests).
void Extend_Reset();
