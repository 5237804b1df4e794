// Bridges through which the game asks the shell about the device.
#pragma once
#include <cstdint>

// The device language as a text-language value (1 Korean, 2 Japanese, 3 French, 4 Chinese
// traditional, 5 Chinese simplified, else 0); worked out on the first call, then cached.
uint32_t Extend_GetConfigLanguage();

// The larger side of the screen in points; 1024 or more selects the pad resolutions.
int32_t GetDeviceWidth();
// True when the device model name begins with "iPad": selects the pad layout of the controls.
bool isEqualToIPad();
// Sends the install statistics (first launch).
void Extend_DownloadCheck();
// Sends the game notice request: 1 when it was started, 0 when no connection can be made.
int32_t Extend_RequestNotice();

// The local wall clock as seconds since 1970: the host clock's UTC seconds plus the time zone's
// offset from UTC at that moment, fractions cut off.
uint64_t GetCurrentGMT();

// Fills 3 bytes with the version of the terms the player accepts.
void GetVersionFromClause(uint8_t* version);

// Forgets the cached device language (tests).
void Extend_Reset();

// Whether the user's music library can be played from (not supported on this system).
void InitMusicLibrarySupport();
bool GetMusicLibrarySupport();
// Opens the store's review page.
void GotoReview();
