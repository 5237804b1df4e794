// Least form until this module lands.
#include "engine/i_game.h"

void GAME_Destory() {}
