// Least form until this module lands.
#include "gamestate/gamestate_event.h"

#include "host/host_trace.h"

uint8_t isChoicePopupActive;
int32_t IsInAtChoiceButton(int32_t event, uint32_t x, uint32_t y) {
    host::trace("IsInAtChoiceButton", event, x, y);
    return 0;
}
