// Crafting: recipes, the recipe book and the stuff slots.
#pragma once
#include <cstdint>

// Makes the recipe book (once, at loading; called by the item system).
void MIXSYSTEM_Create();
// Clears the recipe book (new game or load; called by the item system).
void MIXSYSTEM_Initialize();
