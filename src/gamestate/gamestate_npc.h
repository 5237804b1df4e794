// The NPC talk sub-state.
#pragma once
#include <cstdint>

#include "ui/s_ui_npcbox.h"

// Sub-state handlers.
void GAMESTATE_EnterNPC();
void GAMESTATE_ExitNPC();
void GAMESTATE_DrawNPC();
void GAMESTATE_PressKeyNPC(int32_t key);
void GAMESTATE_EnterNPCQuest();
void GAMESTATE_ExitNPCQuest();
void GAMESTATE_DrawNPCQuest();
void GAMESTATE_PressKeyNPCQuest(int32_t key);
