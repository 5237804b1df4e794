// Monsters.
#pragma once
#include <cstdint>

struct CHARACTER;

// Run once at loading among the pool creators.
void MONSYSTEM_Create();
// The money a killed monster drops: the formula of its level, 50 to 100 per cent of it, at
// least 1.
int32_t MONSYSTEM_GetMoney(CHARACTER* ch);
// The chance (per cent, rolled against 1-99) that a kill of the monster drops the item for a quest:
// the first QUESTDROPBASE row of both ids; 0 when none.
int32_t MONSYSTEM_GetQuestItemDropRate(int32_t monster, int32_t item);
