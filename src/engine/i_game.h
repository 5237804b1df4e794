// Game flow: starting, leaving and tearing down a game.
#pragma once
#include <cstdint>

extern uint8_t GAMEINFO_nActiveSlot;  // save slot 0 to 2 of the running game

// Frees what the game holds at shutdown.
void GAME_Destory();
// Releases the game's resources when play ends.
void GAME_Exit();
// Leaves the class-selection scene: sound, map tiles and features, every character.
void GAME_ExitSelectCharacter();
// Starts a new game in a slot with a hero of the class and the name.
void GAME_StartNewGame(uint32_t slot, uint32_t heroClass, const char* name, int32_t flag);
