// Least form until this module lands.
#include "gamestate/gamestate_quest.h"

#include "host/host_trace.h"

void GAMESTATE_EnterQuest() { host::trace("GAMESTATE_EnterQuest"); }
void GAMESTATE_ExitQuest() { host::trace("GAMESTATE_ExitQuest"); }
void GAMESTATE_DrawQuest() { host::trace("GAMESTATE_DrawQuest"); }
void GAMESTATE_PressKeyQuest(int32_t key) { host::trace("GAMESTATE_PressKeyQuest", key); }
