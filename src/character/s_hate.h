// The aggro table.
#pragma once
#include <cstdint>

struct CHARACTER;

// Makes the 64-slot hate table (once, at loading) and empties it.
void HATESYSTEM_Create();
void HATESYSTEM_Initialize();
// Decay of every entry; run by the characters' slow tick.
void HATESYSTEM_Process();
// Adds hate of who towards target; false when no entry was written.
bool HATESYSTEM_Add(CHARACTER* who, CHARACTER* target, int32_t value);
// Removes every entry in which the character holds hate or is hated.
void HATESYSTEM_RemoveCharacter(CHARACTER* ch);
