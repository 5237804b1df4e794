// Integer math of the engine: sine and cosine in hundredths, a distance estimate, absolute
// value, minimum and maximum, and the game's one random number generator.
#pragma once
#include <cstdint>

// 100 x sin d degrees, rounded, for d = 0..90.
extern const int32_t MATH_nSin100[91];
// State of the random number generator; 1 at program start.
extern uint64_t MATH_nRandSeed;

// 100 x sine of an angle in whole degrees (any integer).
int32_t MATH_Sin100(int32_t angle);
// 100 x cosine of an angle in whole degrees (any integer).
int32_t MATH_Cos100(int32_t angle);
// Absolute value (the most negative value stays as it is).
int32_t MATH_Abs(int32_t value);
// The larger of two values.
int32_t MATH_Max(int32_t a, int32_t b);
// The smaller of two values.
int32_t MATH_Min(int32_t a, int32_t b);
// A value worked out in 64 bits, held within the 32-bit range.
inline int32_t MATH_Clamp32(int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}
// Integer estimate of the straight-line distance between two points.
int32_t MATH_GetDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Seeds the generator; MATH_SetRandom(1) puts it back to its state at program start.
void MATH_SetRandom(uint64_t seed);
// Next raw value of the generator, 0..32767.
int32_t MATH_GetRandomAsLinear();
// A random integer in [low, high] (bounds in either order); low when they are equal.
int32_t MATH_GetRandom(int32_t low, int32_t high);
// base to a positive exponent modulo 2^32 by squaring: the product of exponent factors, wrapped.
uint32_t MATH_PowerWrapped(uint32_t base, uint32_t exponent);
