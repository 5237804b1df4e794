// The mine level, siege item and forced-chat sub-states.
#pragma once
#include <cstdint>

// The chosen mine grade 0, 1 or 2.
extern uint8_t MINELEVEL_nGrade;

// Sub-state handlers.
void GAMESTATE_EnterSiegeItem();
void GAMESTATE_ExitSiegeItem();
void GAMESTATE_ProcessSiegeItem();
void GAMESTATE_DrawSiegeItem();
void GAMESTATE_PressKeySiegeItem(int32_t key);
void GAMESTATE_EnterChatForce();
void GAMESTATE_ExitChatForce();
void GAMESTATE_DrawChatForce();
void GAMESTATE_PressKeyChatForce(int32_t key);
void GAMESTATE_EnterMineLevel();
void GAMESTATE_ExitMineLevel();
void GAMESTATE_ProcessMineLevel();
void GAMESTATE_DrawMineLevel();
void GAMESTATE_PressKeyMineLevel(int32_t key);
