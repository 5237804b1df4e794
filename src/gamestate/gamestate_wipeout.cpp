// Least form until this module lands.
#include "gamestate/gamestate_wipeout.h"

#include "host/host_trace.h"

WIPEOUTPOPUP WipeOutPopup;
void IsInAtWipePopupButton(uint32_t event, uint32_t x, uint32_t y) { host::trace("IsInAtWipePopupButton", event, x, y); }
