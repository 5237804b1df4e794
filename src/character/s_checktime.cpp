// Least form until this module lands: the idle checks count from the start of the game.
#include "character/s_checktime.h"

#include "engine/main.h"

void CHECKTIME_Initialize() {
    CHECKTIME_nUnitTick = g_nGlobalFrame + 15;
    CHECKTIME_nLastInputTime = CHECKTIME_nCurrentTime;
}
