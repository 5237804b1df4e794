// Least form until this module lands.
#include "gamestate/gamestate_wipeout.h"

#include "host/host_trace.h"

WIPEOUTPOPUP WipeOutPopup;
void IsInAtWipePopupButton(uint32_t event, uint32_t x, uint32_t y) { host::trace("IsInAtWipePopupButton", event, x, y); }

void GAMESTATE_EnterRest() { host::trace("GAMESTATE_EnterRest"); }
void GAMESTATE_ProcessRest() { host::trace("GAMESTATE_ProcessRest"); }
void GAMESTATE_DrawRest() { host::trace("GAMESTATE_DrawRest"); }
void GAMESTATE_EnterWipeout() { host::trace("GAMESTATE_EnterWipeout"); }
void GAMESTATE_ProcessWipeout() { host::trace("GAMESTATE_ProcessWipeout"); }
void GAMESTATE_DrawWipeout() { host::trace("GAMESTATE_DrawWipeout"); }
void GAMESTATE_PressKeyWipeout(int32_t key) { host::trace("GAMESTATE_PressKeyWipeout", key); }
void GAMESTATE_EnterRevive() { host::trace("GAMESTATE_EnterRevive"); }
void GAMESTATE_ProcessRevive() { host::trace("GAMESTATE_ProcessRevive"); }
void GAMESTATE_DrawRevive() { host::trace("GAMESTATE_DrawRevive"); }
void TerminateWipePopup() {
    host::trace("TerminateWipePopup");
    WipeOutPopup.nFlags &= ~1u;
}
