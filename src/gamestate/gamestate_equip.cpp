// Least form until this module lands.
#include "gamestate/gamestate_equip.h"

#include "host/host_trace.h"

void GAMESTATE_EnterEquip() { host::trace("GAMESTATE_EnterEquip"); }
void GAMESTATE_ExitEquip() { host::trace("GAMESTATE_ExitEquip"); }
void GAMESTATE_DrawEquip() { host::trace("GAMESTATE_DrawEquip"); }
void GAMESTATE_PressKeyEquip(int32_t key) { host::trace("GAMESTATE_PressKeyEquip", key); }
