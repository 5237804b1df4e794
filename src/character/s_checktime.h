// The game timers: the frame of the next idle check, the next slow tick of regeneration and aggro,
// the cool-downs of potions, buff items, siege items and the free-will item, and the last input.
#pragma once
#include <cstdint>

// The idle-check frame, the current time and the last input time live with the main loop
// (CHECKTIME_nUnitTick, CHECKTIME_nCurrentTime, CHECKTIME_nLastInputTime in engine/main.h).
extern uint32_t CHECKTIME_nLifeTick;       // play-time count after which the slow tick runs next
extern uint32_t CHECKTIME_nPotionTick;
extern uint32_t CHECKTIME_nBuffItemTick;
extern uint32_t CHECKTIME_nSiegeItemTick;
extern uint32_t CHECKTIME_nFreeWillTick;

// Resets the game timers at the start of a game.
void CHECKTIME_Initialize();
