// NPC tasks, NPC functions and hidden names.
#pragma once
#include <cstdint>

// Run once at loading among the pool creators.
void NPCSYSTEM_Create();
// Makes the 8 hidden-name entries (once, at loading) and clears them.
void NAMEHIDESYSTEM_Create();
void NAMEHIDESYSTEM_Initialize();
// Index of the hidden-name entry of (kind, data id), -1 when the name is not hidden.
int32_t NAMEHIDESYSTEM_Find(int32_t kind, int32_t id);
// Hides the name of (kind, data id); 1 when present or added, 0 when all 8 entries are used.
int32_t NAMEHIDESYSTEM_Add(int32_t kind, int32_t id);
// Lays out the NPC dialog box (once, at loading).
void POS_Initialize();
