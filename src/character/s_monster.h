// Monster helpers: the money of a kill, quest drops and the boss summons of the altar.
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
// The altar's boss summon with a summon item (858, 859 or 860; item 932 stands for any of them):
// a random boss of the item's summon class and the current mine grade at the item's arrival tile.
// 1 when summoned (one item used, the game saved, back to play); 0 with a message box when the
// item is unknown or missing, a summoned boss still lives, or no boss can be made.
int32_t MONSYSTEM_SummonBoss(int32_t item);
