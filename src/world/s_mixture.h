// Crafting: recipes, the recipe book and the stuff slots.
#pragma once
#include <cstdint>

// Makes the recipe book (once, at loading; called by the item system).
void MIXSYSTEM_Create();
// Clears the recipe book (new game or load; called by the item system).
void MIXSYSTEM_Initialize();
// Data id (-1 none) and count (0 none) of stuff index 0 to 4 of a MIXTUREBASE row: an ordinary
// recipe's stuff A to D; a special recipe's target item first, then A to D.
int32_t MIXSYSTEM_GetStuffItem(int32_t recipe, int32_t index);
int32_t MIXSYSTEM_GetStuffCount(int32_t recipe, int32_t index);
