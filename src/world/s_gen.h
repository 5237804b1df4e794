// Spawn points, monster drops and water ripples.
#pragma once
#include <cstdint>

// Makes the 50 spawn points (once, at loading) and clears them.
void GENSYSTEM_Create();
void GENSYSTEM_Initialize();
// Makes the water-ripple pool (once, at loading) and empties it.
void GOBJSYSTEM_Create();
void GOBJPOOL_Initialize();
// Run once at loading among the pool creators.
void DROPSYSTEM_Create();
