// Least form until the utilities land.
#include "engine/i_util.h"

char UTIL_pPhoneNumber[16];
void UTIL_LoadPhoneNumber(char*) {}
