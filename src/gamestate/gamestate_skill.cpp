// Least form until this module lands.
#include "gamestate/gamestate_skill.h"

#include "host/host_trace.h"

void GAMESTATE_EnterSkill() { host::trace("GAMESTATE_EnterSkill"); }
void GAMESTATE_ExitSkill() { host::trace("GAMESTATE_ExitSkill"); }
void GAMESTATE_DrawSkill() { host::trace("GAMESTATE_DrawSkill"); }
void GAMESTATE_PressKeySkill(int32_t key) { host::trace("GAMESTATE_PressKeySkill", key); }
