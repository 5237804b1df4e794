// Game flow: resetting every game system when a game starts, resumes, changes map or ends, and
// tearing the engine down at shutdown.
#pragma once
#include <cstdint>

extern uint64_t GAMEINFO_nStartTime;     // when the current game was last initialised (ms)
extern uint64_t GAMEINFO_nCreateTime;    // when the current game was created (ms; saved with it)
extern uint32_t GAMEINFO_nConnectCount;  // connect count of the current game (saved with it)
extern uint8_t GAMEINFO_nActiveSlot;     // save slot 0 to 2 of the running game

// Resets every game system for a fresh game; ACTGROUPSYS_Create's result.
int32_t GAME_Initialize();
// Entering and leaving the save-slot screen: GAME_Initialize.
void GAME_EnterSaveSlot();
void GAME_ExitSaveSlot();
// Leaving character selection: sound stopped, map tiles and features unloaded, characters cleared.
void GAME_ExitSelectCharacter();
// Starts a new game in the slot with a hero of the class and the name (at most 15 bytes, cut on a
// character boundary); the last value is not read.
void GAME_StartNewGame(uint32_t slot, uint32_t heroClass, const char* name, int32_t unused);
// Resumes the saved game of the slot: the running game's top-level state and the map change
// that loads the save.
void GAME_StartResumeGame(int32_t slot);
// Leaves the running game.
void GAME_Exit();
// Prepares a map change before the new map is loaded.
void GAME_ChangeMap();
// The Yes callback of the wipe-out state's box; does nothing.
void GAME_ExitMineAsWipeOut(int32_t unused);
// Consumes one speaker item (kind 0: data id 871, kind 1: 872, other kinds none) and saves the
// game; SAVE_Save's result.
int32_t GAME_UseSpeaker(int32_t kind);
// Sets the creation time to now and the connect count to 0; returns the time.
uint64_t GAMEINFO_Create();
// Frees what the game holds at shutdown.
void GAME_Destory();
