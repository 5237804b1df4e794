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

struct CHARACTER;
// The NPC being talked to (the near NPC when the talk opened).
extern CHARACTER* g_pGameStateNpc;

// Portal data of the map the portal keeper stands on: column 0 the map, 1 the ticket item; -1 on
// a map without portals.
int32_t GAMESTATE_CheckBossInfoNpc(int32_t column);
int32_t GAMESTATE_CheckTreasureInfoNpc(int32_t column);
// The missing-ticket text of the boss map (kind 101) or of the treasure map; -1 on a map without
// portals.
int32_t GAMESTATE_GetEnterPotalTextIDNpc(int32_t kind);
// The first of the ticket quests 304 to 311 that is active; -1 when none.
int32_t GAMESTATE_CheckHaveTicketQuestNpc();
// Removes the NPC of the data id from the map; 0.
int32_t GAMESTATE_DeletePortalNPC(int32_t npc);
// Message box answers of the portal services.
void GAMESTATE_EnterPortalAlaramNPC(uint64_t function);
void GAMESTATE_ExitDungeonNPC(uint64_t param);
void GAMESTATE_EscapeAlaramPortalNPC(uint64_t param);
// The answers to the rating request of quest 297.
void QUESTSYSTEM_AcceptReivew(uint64_t param);
void QUESTSYSTEM_RefuseReview(uint64_t param);
