// Buffs and status effects.
#pragma once
#include <cstdint>

// Makes the buff pool (once, at loading) and empties it.
void BUFFSYSTEM_Create();
void BUFFPOOL_Initialize();
