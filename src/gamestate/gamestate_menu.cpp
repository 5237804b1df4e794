// Least form until this module lands.
#include "gamestate/gamestate_menu.h"

TIPBOX GAMEMENU_TipBox;
int32_t GAMEMENU_nTabIndex;
