// The game loader: the install of the bundle's data files at start, the loading-screen frame and
// the staged loader that creates the engine's pools one module per frame.
#pragma once
#include <cstdint>

// The loader's error message (a 256-byte pool block), shown by the init state; null until allocated.
extern char* GAMELOADER_pText;
// Install-done flag: when set the install is skipped.
extern uint8_t GAMELOADER_bInstalled;

// Size of GAMELOADER_pText in bytes.
enum { GAMELOADER_TEXT_SIZE = 256 };

// Allocates GAMELOADER_pText (cleared); true on success, false when the pool cannot give it.
bool GAMELOADER_ProcessPreLoad();
// Draws one complete loading-screen frame over the title background: with mode -1 the background
// only, otherwise also the turning spinner, the label image and the dots. The label is not drawn.
void GAMELOADER_FlushProgress(const char* label, int32_t mode);
// Runs the staged-loader step numbered by the init state's step counter (INITSTATE_LoadFrameCnt):
// steps 0 to 32 each create their modules and draw one loading frame; later steps do nothing.
// 1, or 0 when a bundle file of the step could not be used (an image unit, or map.dat, which is
// decoded and checked whole at step 6); the message is then in GAMELOADER_pText.
int32_t GAMELOADER_ProcessLoad();
// The sprite step of the staged loader: the sprite system and the groups of the 10 packs;
// SNASYS_Create's result.
int32_t GAMELOADER_CreateSprites();
// Reports a bundle file that could not be used: one line on standard error (once a run for each
// file, here and in GAMELOADER_StopOnFile) naming the file and
// whether it is missing or damaged; with show set the same text goes into GAMELOADER_pText
// (allocated when needed) for the init state's error screen.
void GAMELOADER_ReportFile(const char* name, bool show);
// "the file is damaged" for a file in Documents or the bundle, "the file is missing" otherwise.
const char* GAMELOADER_FileProblem(const char* name);
// Stops the running game on the init state's error screen because a bundle file failed after
// the start (a map record at a map change): one line on standard error, "name: problem", and the
// same text on the screen.
void GAMELOADER_StopOnFile(const char* name, const char* problem);
// Copies a bundle file to the Documents folder (decompressed when asked) and appends the trailer:
// u32 data length, u32 0xFF00FF00. The copy is written as name.tmp and renamed over the file once
// whole; a failed copy leaves the file as it was. Refuses names that are absolute or climb out
// with "..". True on success.
bool GAMELOADER_Install(const char* name, int32_t decompress);
// Walks INSTALLBASE: packs the pack entries into i_pack.dat, copies the other files, then loads
// the pack; true on success, else false with the loader message in GAMELOADER_pText, the failing
// file reported on standard error, and the file it left half written removed.
bool GAMELOADER_ProcessInstall();

// Forgets the loader's message block and flag (tests).
void GAMELOADER_Reset();

// Forgets which bad files were named on standard error: the next load names them afresh (tests;
// a run names each bad file once).
void GAMELOADER_ForgetReportedFiles();
