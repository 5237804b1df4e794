// Least form until this module lands.
#include "gamestate/gamestate_mercenary_info.h"

#include "gamestate/state_game.h"
#include "host/host_trace.h"

// Until this screen lands the talk that opened it goes straight back to play.
void GAMESTATE_EnterMercenaryInfo() {
    host::trace("GAMESTATE_EnterMercenaryInfo");
    GAMESTATE_SetState(GAMESTATE_PLAY);
    isStateChanged = 1;
}
void GAMESTATE_ExitMercenaryInfo() { host::trace("GAMESTATE_ExitMercenaryInfo"); }
void GAMESTATE_ProcessMercenaryInfo() { host::trace("GAMESTATE_ProcessMercenaryInfo"); }
void GAMESTATE_DrawMercenaryInfo() { host::trace("GAMESTATE_DrawMercenaryInfo"); }
void GAMESTATE_PressKeyMercenaryInfo(int32_t key) { host::trace("GAMESTATE_PressKeyMercenaryInfo", key); }
