// Bridges through which the game reaches the shell: the device, the application's version, the
// busy indicator, the bundle's string tables, web links, the wall clock and the game notice.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The device language as a text-language value (1 Korean, 2 Japanese, 3 French, 4 Chinese
// traditional, 5 Chinese simplified, else 0); worked out on the first call, then cached.
uint32_t Extend_GetConfigLanguage();

// The larger side of the screen in points; 1024 or more selects the pad resolutions.
int32_t GetDeviceWidth();
// True when the device model name begins with "iPad": selects the pad layout of the controls.
bool isEqualToIPad();
// 1 when the device model name begins with "iPod" / "iPhone", else 0.
int32_t isIPod();
int32_t isIPhone();
// Writes "iPod", "iPhone" or "iPad" (tested in that order) into dest (at least 8 bytes); any
// other model leaves dest as it was.
void GetDeviceName(char* dest);
// Sends the install statistics (first launch).
void Extend_DownloadCheck();

// The bundle's version ("CFBundleVersion") into dest, cut to size - 1 bytes on a character
// boundary and zero-terminated; "" when the bundle has none.
void GetApplicationVersion(char* dest, size_t size);
// The bundle's version as three numbers; a missing or non-numeric part gives 0.
void GerApplicationVersion(int32_t* out);

// Shows the busy indicator over the application window (replacing one shown); hides it.
void OpenActivity();
void CloseActivity();
// Whether the busy indicator is shown (tests and drawing).
bool Extend_ActivityShown();

// Text index (a language number) of the array under key in the bundle's string table; "" for a
// missing table, key or index (logged once for each).
std::string GetStringFromPlist(const char* table, const char* key, int32_t index);
// The same as a C string that stays valid until the bridges are reset; never null.
const char* GetCharStringFromPlist(const char* table, const char* key, int32_t index);
// The three numbers of the "Clause" table's "Version"; a missing part gives 0.
void GetVersionFromClause(uint8_t* version);
// Splits a shop description "head+tail" into two lines: head and "+tail", each at most 255 bytes
// and zero-terminated (head and tail must each hold 256 bytes). 1 when both were written, else 0.
int32_t SplitStringFromChar(const char* text, char* head, char* tail);

// The local wall clock as seconds since 1970: the host clock's UTC seconds plus the time zone's
// offset from UTC at that moment, fractions cut off.
uint64_t GetCurrentGMT();

// ---- Links: pages outside the game, or inside it through the account module's web view ----
void GotoReview();
void GotoBackup();
void GoToUpdataFullVersion(int32_t unused);
// n = 0, 1, 2: the three soundtrack pages; anything else opens nothing.
void GotoOst(int32_t n);
// The hub's more-games dialog.
void GotoShowMoreGames();
void GotoRightCancelView();
void GotoProbabilityView();

// ---- The game notice ----
// Sends the game notice request: 1 when it was started, 0 when no connection can be made or no
// notice server is set.
int32_t Extend_RequestNotice();
// Shows the received notice as an alert once; nothing when none waits.
void Extend_AlertNotice();
// The language code of the notice request for a game language (an unknown one as 0).
std::string Extend_NoticeLanguage(uint32_t language);

// Forgets the cached device language, the string tables and the busy indicator (tests).
void Extend_Reset();

// Whether the user's music library can be played from (not supported on this system).
void InitMusicLibrarySupport();
bool GetMusicLibrarySupport();

// ---- The event bridge: moments in which the engine must stand still ----
// Hands the event to Extend_HandleSystem; no event uses the parameter.
void Extend_handleEvent(uint32_t event, intptr_t param);
// Sleep events set gAppSleepInfo and gAppSleepInfoTouch, wake events clear both; a few touch the
// music and the social glue; unknown events do nothing.
void Extend_HandleSystem(uint32_t event, intptr_t param);
