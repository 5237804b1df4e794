// Least form until the math module lands.
#include "engine/i_math.h"

void MATH_SetRandom(uint64_t) {}
