// Acts: the action pool and the travelling action effects.
#pragma once
#include <cstdint>

// Makes the action pool and the travelling-effect pool (once, at loading).
void ACTSYSTEM_Create();
// Empty the action pool and the travelling effects.
void ACTPOOL_Initialize();
void ACTTRANSSYSTEM_Initialize();
