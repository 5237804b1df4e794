// The game timers.
#pragma once
#include <cstdint>

// Play-time ticks (of g_nGlobalCoolTimeCount) until which the siege items, the free-will item,
// the potions and the buff items cool down.
extern uint32_t CHECKTIME_nSiegeItemTick;
extern uint32_t CHECKTIME_nFreeWillTick;
extern uint32_t CHECKTIME_nPotionTick;
extern uint32_t CHECKTIME_nBuffItemTick;

// Resets the game timers at the start of a game.
void CHECKTIME_Initialize();
