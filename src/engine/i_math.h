// Random numbers, containers and math.
#pragma once
#include <cstdint>

void MATH_SetRandom(uint64_t seed);
