// NPC shops.
#pragma once
#include <cstdint>

// 16 empty kept shop entries.
void DEALSYSTEM_Initialize();
// Frees the sale list and the kept shop entries.
void DEALSYSTEM_UnloadAll();
