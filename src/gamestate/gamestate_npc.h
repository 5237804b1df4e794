// The NPC talk sub-state.
#pragma once
#include <cstdint>

// The NPC talk screen's layout; bit 0 of the first word: open.
struct NPCPOPUP {
    uint32_t nFlags;
};
extern NPCPOPUP NPCPopup;
// Sub-state handlers.
void GAMESTATE_EnterNPC();
void GAMESTATE_ExitNPC();
void GAMESTATE_DrawNPC();
void GAMESTATE_PressKeyNPC(int32_t key);
void GAMESTATE_EnterNPCQuest();
void GAMESTATE_ExitNPCQuest();
void GAMESTATE_DrawNPCQuest();
void GAMESTATE_PressKeyNPCQuest(int32_t key);
