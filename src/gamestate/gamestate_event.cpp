// Least form until this module lands.
#include "gamestate/gamestate_event.h"

uint8_t isChoicePopupActive;
int32_t IsInAtChoiceButton(int32_t, uint32_t, uint32_t) { return 0; }
