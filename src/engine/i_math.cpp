// Integer math of the engine and its random number generator.
#include "engine/i_math.h"

const int32_t MATH_nSin100[91] = {
    0,  2,  3,  5,  7,  9,  10, 12, 14, 16, 17, 19, 21, 22, 24, 26, 28, 29, 31, 33,  34, 36, 37, 39, 41, 42,
    44, 45, 47, 48, 50, 52, 53, 54, 56, 57, 59, 60, 62, 63, 64, 66, 67, 68, 69, 71,  72, 73, 74, 75, 77, 78,
    79, 80, 81, 82, 83, 84, 85, 86, 87, 87, 88, 89, 90, 91, 91, 92, 93, 93, 94, 95,  95, 96, 96, 97, 97, 97,
    98, 98, 98, 99, 99, 99, 99, 100, 100, 100, 100, 100, 100,
};

uint64_t MATH_nRandSeed = 1;

// C++ % keeps the sign, so the angle is corrected into 0-359 and then reflected onto the 0-90
// table. For example, 200 gives -MATH_nSin100[20] = -34, and -30 becomes 330, giving
// -MATH_nSin100[30] = -50.
int32_t MATH_Sin100(int32_t angle) {
    int32_t a = angle % 360;
    if (a < 0) a += 360;
    if (a < 90) return MATH_nSin100[a];
    if (a < 180) return MATH_nSin100[180 - a];
    if (a < 270) return -MATH_nSin100[a - 180];
    return -MATH_nSin100[360 - a];
}

int32_t MATH_Cos100(int32_t angle) {
    // The sum is taken in 64 bits so that angles near the top of the range stay exact.
    return MATH_Sin100(static_cast<int32_t>((static_cast<int64_t>(angle) + 90) % 360));
}

int32_t MATH_Abs(int32_t value) {
    // Negating in unsigned arithmetic avoids the signed overflow of -value.
    uint32_t u = static_cast<uint32_t>(value);
    return static_cast<int32_t>(value < 0 ? 0u - u : u);
}

int32_t MATH_Max(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MATH_Min(int32_t a, int32_t b) { return a < b ? a : b; }

int32_t MATH_GetDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int64_t dx = static_cast<int64_t>(x0) - x1;
    int64_t dy = static_cast<int64_t>(y0) - y1;
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    const int64_t m = dx < dy ? dx : dy;
    // Approximates the straight-line distance as dx + dy less about 5/8 of the smaller: dx = 3, dy
    // = 4 gives 7 - 1 - 0 + 0 = 6.
    return static_cast<int32_t>(dx + dy - (m >> 1) - (m >> 2) + (m >> 3));
}

void MATH_SetRandom(uint64_t seed) { MATH_nRandSeed = seed; }

int32_t MATH_GetRandomAsLinear() {
    // The 64-bit state wraps on overflow; bits 16-30 are returned, so results lie in 0 to 32767.
    MATH_nRandSeed = MATH_nRandSeed * 1103515245u + 12345u;
    return static_cast<int32_t>((MATH_nRandSeed >> 16) & 0x7FFF);
}

int32_t MATH_GetRandom(int32_t low, int32_t high) {
    if (low == high) return low;
    if (low > high) {
        const int32_t t = low;
        low = high;
        high = t;
    }
    // The span is at most 2^32, so it is counted in 64 bits and never wraps to 0.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    // For example, low -2 and high 3 give span 6; a draw of 10 gives offset 4 and the result 2.
    const uint64_t offset = static_cast<uint64_t>(MATH_GetRandomAsLinear()) % span;
    return static_cast<int32_t>(static_cast<uint32_t>(low) + static_cast<uint32_t>(offset));
}

uint32_t MATH_PowerWrapped(uint32_t base, uint32_t exponent) {
    uint32_t result = 1;
    while (exponent > 0) {
        // Square-and-multiply with every product wrapping modulo 2^32: 3^5 makes result 3 and base
        // 9, then base 81, then result 243.
        if (exponent & 1u) result *= base;
        base *= base;
        exponent >>= 1;
    }
    return result;
}
