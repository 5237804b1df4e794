// Least form until this module lands.
#include "character/s_checktime.h"

uint32_t CHECKTIME_nSiegeItemTick;
uint32_t CHECKTIME_nFreeWillTick;
uint32_t CHECKTIME_nPotionTick;
uint32_t CHECKTIME_nBuffItemTick;

void CHECKTIME_Initialize() {
    CHECKTIME_nSiegeItemTick = CHECKTIME_nFreeWillTick = CHECKTIME_nPotionTick = CHECKTIME_nBuffItemTick = 0;
}
