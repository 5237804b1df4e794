// Engine utilities.
#pragma once
#include <cstdint>

extern char UTIL_pPhoneNumber[16];
void UTIL_LoadPhoneNumber(char* buffer);
