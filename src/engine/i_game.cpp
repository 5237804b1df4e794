// Least form until this module lands.
#include "engine/i_game.h"

#include "host/host_trace.h"

uint8_t GAMEINFO_nActiveSlot;

void GAME_Destory() {}
void GAME_Exit() { host::trace("GAME_Exit"); }
void GAME_ExitSelectCharacter() { host::trace("GAME_ExitSelectCharacter"); }
void GAME_StartNewGame(uint32_t slot, uint32_t heroClass, const char* name, int32_t flag) {
    host::trace("GAME_StartNewGame", slot, heroClass, name != nullptr && name[0] == '\0', flag);
}
