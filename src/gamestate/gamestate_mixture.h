// The crafting sub-state.
#pragma once
#include <cstdint>

struct ITEM;
// The MIXTUREBASE row of the recipe being made; -1 for none.
extern int32_t MIXMENU_nRecipeID;
// 1 when the item fits the current recipe's stuff: for a special recipe any chaos target, else
// an item of one of its four stuff data ids.
int32_t MIXMENU_FindItemInStuffSlot(const ITEM* item);
// Touch events 23 to 25 in the crafting screen.
void GAMESATE_TouchMixture(uint32_t event, uint32_t x, uint32_t y);
// Sub-state handlers.
void GAMESTATE_EnterMixture();
void GAMESTATE_ExitMixture();
void GAMESTATE_ProcessMixture();
void GAMESTATE_DrawMixture();
void GAMESTATE_PressKeyMixture(int32_t key);
