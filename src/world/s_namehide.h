// Hidden names: characters whose names are shown as a symbol.
#pragma once
#include <cstdint>

// Forgets every hidden name.
void NAMEHIDESYSTEM_Initialize();
// Index of the hidden-name entry of (kind, data id), -1 when the name is not hidden.
int32_t NAMEHIDESYSTEM_Find(int32_t kind, int32_t id);
// Hides the name of (kind, data id); 1 when present or added, 0 when all 8 entries are used.
int32_t NAMEHIDESYSTEM_Add(int32_t kind, int32_t id);
