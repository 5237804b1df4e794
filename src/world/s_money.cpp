// Least form until this module lands: money draws nothing and takes no room.
#include "world/s_money.h"

void MONEY_Draw(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) {}
int32_t MONEY_GetSize(uint32_t) { return 0; }
