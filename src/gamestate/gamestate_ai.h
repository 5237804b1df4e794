// The party AI configuration sub-states.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterAI();
void GAMESTATE_ExitAI();
void GAMESTATE_ProcessAI();
void GAMESTATE_DrawAI();
void GAMESTATE_PressKeyAI(int32_t key);
void GAMESTATE_EnterAISkill();
void GAMESTATE_ExitAISkill();
void GAMESTATE_ProcessAISkill();
void GAMESTATE_DrawAISkill();
void GAMESTATE_PressKeyAISkill(int32_t key);
