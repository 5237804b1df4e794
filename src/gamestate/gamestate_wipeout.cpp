// Least form until this module lands.
#include "gamestate/gamestate_wipeout.h"

WIPEOUTPOPUP WipeOutPopup;
void IsInAtWipePopupButton(uint32_t, uint32_t, uint32_t) {}
