// The aggro table.
#pragma once
#include <cstdint>

struct CHARACTER;

// Makes the 64-slot hate table (once, at loading) and empties it.
void HATESYSTEM_Create();
void HATESYSTEM_Initialize();
// who gains value hate toward target; true when an entry was written.
bool HATESYSTEM_Add(CHARACTER* who, CHARACTER* target, int32_t value);
// Every entry held by who becomes UTIL_Calculate(operation, entry, value).
void HATESYSTEM_CalculateAll(CHARACTER* who, int32_t operation, int32_t value);
// Decay of every entry; run by the characters' slow tick.
void HATESYSTEM_Process();
// Removes every entry in which the character holds hate or is hated.
void HATESYSTEM_RemoveCharacter(CHARACTER* ch);
