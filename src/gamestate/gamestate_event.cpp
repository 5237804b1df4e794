// Least form until this module lands.
#include "gamestate/gamestate_event.h"

#include "host/host_trace.h"

uint8_t isChoicePopupActive;
int32_t IsInAtChoiceButton(int32_t event, uint32_t x, uint32_t y) {
    host::trace("IsInAtChoiceButton", event, x, y);
    return 0;
}

void GAMESTATE_EnterEvent() { host::trace("GAMESTATE_EnterEvent"); }
void GAMESTATE_ExitEvent() { host::trace("GAMESTATE_ExitEvent"); }
void GAMESTATE_ProcessEvent() { host::trace("GAMESTATE_ProcessEvent"); }
void GAMESTATE_DrawEvent() { host::trace("GAMESTATE_DrawEvent"); }
