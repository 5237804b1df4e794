// The party AI settings of the key menu: sub-state 41 sets whether the member chosen in the party
// page uses skills and attacks on its own, and leads to sub-state 42, where each learned active
// skill gets its own AI use setting.
#pragma once
#include <cstdint>

struct SKILLUI_ENTRY;

enum { AISKILL_ENTRY_COUNT = 8 };

extern int8_t AIMENU_nIndex;          // focused row of 41: 0 skill usage, 1 the AI-skill entry, 2 auto attack
extern int8_t AISKILL_nIndex;         // focused slot 0 to 7 of 42, four rows of two
extern SKILLUI_ENTRY* AISKILL_pList;  // the member's active skills (engine pool), null when not had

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
