// Least form until this module lands.
#include "gamestate/gamestate_character.h"

#include "host/host_trace.h"

void GAMESTATE_EnterCharacter() { host::trace("GAMESTATE_EnterCharacter"); }
void GAMESTATE_DrawCharacter() { host::trace("GAMESTATE_DrawCharacter"); }
void GAMESTATE_PressKeyCharacter(int32_t key) { host::trace("GAMESTATE_PressKeyCharacter", key); }
