// Monsters.
#pragma once
#include <cstdint>

struct CHARACTER;

// Run once at loading among the pool creators.
void MONSYSTEM_Create();
// The money a killed monster drops: the formula of its level, 50 to 100 per cent of it, at
// least 1.
int32_t MONSYSTEM_GetMoney(CHARACTER* ch);
