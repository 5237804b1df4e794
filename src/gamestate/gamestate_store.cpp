// Least form until this module lands.
#include "gamestate/gamestate_store.h"

#include "gamestate/state_game.h"
#include "host/host_trace.h"

int8_t STOREMENU_nActiveArea;

void GAMESATE_TouchStore(uint32_t x, uint32_t y) { host::trace("GAMESATE_TouchStore", x, y); }

// Until this screen lands the talk that opened it goes straight back to play.
void GAMESTATE_EnterStore() {
    host::trace("GAMESTATE_EnterStore");
    GAMESTATE_SetState(GAMESTATE_PLAY);
    isStateChanged = 1;
}
void GAMESTATE_ExitStore() { host::trace("GAMESTATE_ExitStore"); }
void GAMESTATE_DrawStore() { host::trace("GAMESTATE_DrawStore"); }
void GAMESTATE_PressKeyStore(int32_t key) { host::trace("GAMESTATE_PressKeyStore", key); }
