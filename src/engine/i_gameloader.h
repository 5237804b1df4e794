// The game loader: the install of the bundle's data files at start and the loading-screen frames.
#pragma once
#include <cstdint>

// The loader's error message (a 256-byte pool block), shown by the init state; null until allocated.
extern char* GAMELOADER_pText;
// Install-done flag: when set the install is skipped.
extern uint8_t GAMELOADER_bInstalled;

// Size of GAMELOADER_pText in bytes.
enum { GAMELOADER_TEXT_SIZE = 256 };

// Draws one complete loading-screen frame.
void GAMELOADER_FlushProgress(const char* label, int32_t mode);
// Copies a bundle file to the Documents folder (decompressed when asked) and appends the trailer:
// u32 data length, u32 0xFF00FF00. The copy is written as name.tmp and renamed over the file once
// whole; a failed copy leaves the file as it was. Refuses names that are absolute or climb out
// with "..". True on success.
bool GAMELOADER_Install(const char* name, int32_t decompress);
// Walks INSTALLBASE: packs the pack entries into i_pack.dat, copies the other files, then loads
// the pack; true on success, else false with the loader message in GAMELOADER_pText.
bool GAMELOADER_ProcessInstall();

// Forgets the loader's message block and flag (tests).
void GAMELOADER_Reset();
