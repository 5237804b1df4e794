// NPC tasks, NPC functions and hidden names.
#pragma once
#include <cstdint>

// Run once at loading among the pool creators.
void NPCSYSTEM_Create();
// Makes the 8 hidden-name entries (once, at loading) and clears them.
void NAMEHIDESYSTEM_Create();
void NAMEHIDESYSTEM_Initialize();
// Lays out the NPC dialog box (once, at loading).
void POS_Initialize();
