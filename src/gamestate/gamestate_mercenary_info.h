// The mercenary information sub-state: one character's status, equipment and skills.
#pragma once
#include <cstdint>

struct CHARACTER;
struct ITEM;

extern CHARACTER* MERCENARYINFO_pCharacter;  // the character shown
extern int32_t MERCENARYINFO_nReturnState;   // the sub-state the back key returns to
extern int32_t MERCENARYINFO_nState;         // page: 0 status, 1 equipment, 2 skills

// Sub-state handlers.
void GAMESTATE_EnterMercenaryInfo();
void GAMESTATE_ExitMercenaryInfo();
void GAMESTATE_ProcessMercenaryInfo();
void GAMESTATE_DrawMercenaryInfo();
void GAMESTATE_PressKeyMercenaryInfo(int32_t key);

// The character to show and the sub-state to return to.
void MERCENARYINFO_SetInfo(CHARACTER* ch, int32_t returnState);
// The sheet's paper panel in frame-buffer pixels: 176 x 150, centred on the frame buffer.
void MERCENARYINFO_GetPanel(int32_t* x, int32_t* y, int32_t* w, int32_t* h);
// Shows a page; pages 1 and 2 describe the focused item or skill, page 0 nothing.
void MERCENARYINFO_SetState(int32_t page);
// The equipment pop-up menu: unequip (action 40) for a hired mercenary's item.
void MERCENARYINFO_MakePMenu(ITEM* item, CHARACTER* ch, int32_t argument, ITEM* item2, void (*ok)(int32_t));
// Runs a chosen pop-up action.
void MERCENARYINFO_PressOK(int32_t action);
