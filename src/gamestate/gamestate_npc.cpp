// Least form until this module lands.
#include "gamestate/gamestate_npc.h"

#include "host/host_trace.h"

void GAMESTATE_EnterNPC() { host::trace("GAMESTATE_EnterNPC"); }
void GAMESTATE_ExitNPC() { host::trace("GAMESTATE_ExitNPC"); }
void GAMESTATE_DrawNPC() { host::trace("GAMESTATE_DrawNPC"); }
void GAMESTATE_PressKeyNPC(int32_t key) { host::trace("GAMESTATE_PressKeyNPC", key); }
void GAMESTATE_EnterNPCQuest() { host::trace("GAMESTATE_EnterNPCQuest"); }
void GAMESTATE_ExitNPCQuest() { host::trace("GAMESTATE_ExitNPCQuest"); }
void GAMESTATE_DrawNPCQuest() { host::trace("GAMESTATE_DrawNPCQuest"); }
void GAMESTATE_PressKeyNPCQuest(int32_t key) { host::trace("GAMESTATE_PressKeyNPCQuest", key); }
