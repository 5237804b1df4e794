/*
 * Sets the idle check 15 frames ahead on the global frame and the slow tick 30 counts ahead on the
 * cool-time count, clearing the item cool-downs.
 */
#include "character/s_checktime.h"

#include "engine/main.h"

uint32_t CHECKTIME_nLifeTick;
uint32_t CHECKTIME_nPotionTick;
uint32_t CHECKTIME_nBuffItemTick;
uint32_t CHECKTIME_nSiegeItemTick;
uint32_t CHECKTIME_nFreeWillTick;

void CHECKTIME_Initialize() {
    CHECKTIME_nUnitTick = g_nGlobalFrame + 15;
    CHECKTIME_nLifeTick = g_nGlobalCoolTimeCount + 30;
    CHECKTIME_nPotionTick = 0;
    CHECKTIME_nBuffItemTick = 0;
    CHECKTIME_nSiegeItemTick = 0;
    CHECKTIME_nFreeWillTick = 0;
    CHECKTIME_nLastInputTime = CHECKTIME_nCurrentTime;
}
