// Monsters.
#pragma once
#include <cstdint>

// Run once at loading among the pool creators.
void MONSYSTEM_Create();
