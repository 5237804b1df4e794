// Visual effects and damage numbers.
#pragma once
#include <cstdint>

// Makes the 200 effects and 16 damage numbers (once, at loading) and empties them.
void EFFECTSYSTEM_Create();
void EFFECTSYSTEM_initialize();
