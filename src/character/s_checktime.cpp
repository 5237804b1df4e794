// Least form until this module lands.
#include "character/s_checktime.h"

void CHECKTIME_Initialize() {}
