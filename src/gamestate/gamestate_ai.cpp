// Least form until this module lands.
#include "gamestate/gamestate_ai.h"

#include "host/host_trace.h"

void GAMESTATE_EnterAI() { host::trace("GAMESTATE_EnterAI"); }
void GAMESTATE_ExitAI() { host::trace("GAMESTATE_ExitAI"); }
void GAMESTATE_ProcessAI() { host::trace("GAMESTATE_ProcessAI"); }
void GAMESTATE_DrawAI() { host::trace("GAMESTATE_DrawAI"); }
void GAMESTATE_PressKeyAI(int32_t key) { host::trace("GAMESTATE_PressKeyAI", key); }
void GAMESTATE_EnterAISkill() { host::trace("GAMESTATE_EnterAISkill"); }
void GAMESTATE_ExitAISkill() { host::trace("GAMESTATE_ExitAISkill"); }
void GAMESTATE_ProcessAISkill() { host::trace("GAMESTATE_ProcessAISkill"); }
void GAMESTATE_DrawAISkill() { host::trace("GAMESTATE_DrawAISkill"); }
void GAMESTATE_PressKeyAISkill(int32_t key) { host::trace("GAMESTATE_PressKeyAISkill", key); }
