// Least form until this module lands.
#include "gamestate/gamestate_minelevel.h"

#include "host/host_trace.h"

uint8_t MINELEVEL_nGrade = 0;

void GAMESTATE_EnterSiegeItem() { host::trace("GAMESTATE_EnterSiegeItem"); }
void GAMESTATE_ExitSiegeItem() { host::trace("GAMESTATE_ExitSiegeItem"); }
void GAMESTATE_ProcessSiegeItem() { host::trace("GAMESTATE_ProcessSiegeItem"); }
void GAMESTATE_DrawSiegeItem() { host::trace("GAMESTATE_DrawSiegeItem"); }
void GAMESTATE_PressKeySiegeItem(int32_t key) { host::trace("GAMESTATE_PressKeySiegeItem", key); }
void GAMESTATE_EnterChatForce() { host::trace("GAMESTATE_EnterChatForce"); }
void GAMESTATE_ExitChatForce() { host::trace("GAMESTATE_ExitChatForce"); }
void GAMESTATE_DrawChatForce() { host::trace("GAMESTATE_DrawChatForce"); }
void GAMESTATE_PressKeyChatForce(int32_t key) { host::trace("GAMESTATE_PressKeyChatForce", key); }
void GAMESTATE_EnterMineLevel() { host::trace("GAMESTATE_EnterMineLevel"); }
void GAMESTATE_ExitMineLevel() { host::trace("GAMESTATE_ExitMineLevel"); }
void GAMESTATE_ProcessMineLevel() { host::trace("GAMESTATE_ProcessMineLevel"); }
void GAMESTATE_DrawMineLevel() { host::trace("GAMESTATE_DrawMineLevel"); }
void GAMESTATE_PressKeyMineLevel(int32_t key) { host::trace("GAMESTATE_PressKeyMineLevel", key); }
