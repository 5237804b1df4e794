// The aggro table.
#pragma once
#include <cstdint>

// Makes the 64-slot hate table (once, at loading) and empties it.
void HATESYSTEM_Create();
void HATESYSTEM_Initialize();
