// Least form until this module lands.
#include "gamestate/state_game.h"

int32_t STATE_EnterGame() { return 0; }
int32_t STATE_ExitGame() { return 0; }
int32_t STATE_ProcessGame() { return 0; }
int32_t STATE_PressKeyGame(int32_t) { return 0; }
int32_t STATE_ReleaseKeyGame(int32_t) { return 0; }
