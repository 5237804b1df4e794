// Least form until this module lands.
#include "gamestate/gamestate_mercenary.h"

#include "gamestate/state_game.h"
#include "host/host_trace.h"
#include "ui/s_ui_popupmsg.h"

void GAMESTATE_ExitMercenary() { host::trace("GAMESTATE_ExitMercenary"); }
void GAMESTATE_ProcessMercenary() { host::trace("GAMESTATE_ProcessMercenary"); }
void GAMESTATE_DrawMercenary() { host::trace("GAMESTATE_DrawMercenary"); }
void GAMESTATE_PressKeyMercenary(int32_t key) { host::trace("GAMESTATE_PressKeyMercenary", key); }
// With no seals in the inventory the guild NPC refuses: message 24 and back to the NPC talk.
void GAMESTATE_EnterMercenary() {
    host::trace("GAMESTATE_EnterMercenary");
    POPUPMSG_CreateOKFromTextData(24, 0, nullptr, 0);
    GAMESTATE_SetState(GAMESTATE_NPC);
    isStateChanged = 1;
}
