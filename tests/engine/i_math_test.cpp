// Integer trigonometry, the distance estimate and the random number generator.
#include <gtest/gtest.h>

#include <climits>

#include "engine/i_math.h"

namespace {

// Fixture that reseeds the shared generator to 1 before and after each test, so expected sequences
// start at a known point and draws from one test never shift the next.
class MathRandom : public ::testing::Test {
protected:
    void SetUp() override { MATH_SetRandom(1); }
    void TearDown() override { MATH_SetRandom(1); }
};

// Expected values are the sine scaled by 100 and rounded, e.g. sin 30° = 0.5 gives 50. Angles
// outside 0..359 must wrap, so -721 gives the same result as 359.
TEST(Math, SineAndCosineAtSamplePoints) {
    const struct {
        int32_t angle;
        int32_t sin100;
    } cases[] = {
        {0, 0},     {1, 2},     {30, 50},    {45, 71},   {89, 100},  {90, 100},   {91, 100},  {150, 50},
        {180, 0},   {210, -50}, {270, -100}, {359, -2},  {360, 0},   {-30, -50},  {-90, -100}, {720, 0},
        {-360, 0},  {-721, -2}, {INT_MIN, MATH_Sin100(INT_MIN % 360 + 360)}, {INT_MAX, MATH_Sin100(INT_MAX % 360)},
    };
    for (const auto& c : cases) EXPECT_EQ(MATH_Sin100(c.angle), c.sin100) << c.angle;

    const struct {
        int32_t angle;
        int32_t cos100;
    } cosCases[] = {{0, 100}, {60, 50}, {90, 0}, {180, -100}, {270, 0}, {-60, 50}, {INT_MAX, MATH_Sin100((INT_MAX % 360 + 90) % 360)}};
    for (const auto& c : cosCases) EXPECT_EQ(MATH_Cos100(c.angle), c.cos100) << c.angle;
}

// The table holds one quarter wave, 0..90 degrees, and must never decrease. Every other angle is
// derived from it, and the half-turn rule is checked over the full circle.
TEST(Math, SineTableIsSymmetricAndMonotonic) {
    EXPECT_EQ(MATH_nSin100[0], 0);
    EXPECT_EQ(MATH_nSin100[90], 100);
    for (int d = 1; d <= 90; ++d) EXPECT_GE(MATH_nSin100[d], MATH_nSin100[d - 1]) << d;
    for (int d = 0; d < 360; ++d) EXPECT_EQ(MATH_Sin100(d), -MATH_Sin100(d + 180)) << d;
}

// The result is an estimate, not exact: a 30-40 offset gives 51 rather than 50, and a 100-100
// diagonal gives 137. Axis-aligned distances are exact, and the order and sign of the points do
// not matter.
TEST(Math, DistanceEstimate) {
    const struct {
        int32_t x0, y0, x1, y1, distance;
    } cases[] = {
        {0, 0, 30, 40, 51},       {0, 0, 100, 100, 137}, {0, 0, 25, 0, 25},   {10, 10, 10, -5, 15},
        {5, 5, 5, 5, 0},          {30, 40, 0, 0, 51},    {-10, -10, 20, 30, 51},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MATH_GetDistance(c.x0, c.y0, c.x1, c.y1), c.distance) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(Math, AbsMinMax) {
    EXPECT_EQ(MATH_Abs(-7), 7);
    EXPECT_EQ(MATH_Abs(7), 7);
    EXPECT_EQ(MATH_Abs(0), 0);
    // INT_MIN is expected back unchanged, since +2147483648 has no int32 form.
    EXPECT_EQ(MATH_Abs(INT_MIN), INT_MIN);
    EXPECT_EQ(MATH_Max(-3, 2), 2);
    EXPECT_EQ(MATH_Min(-3, 2), -3);
    EXPECT_EQ(MATH_Max(INT_MIN, INT_MAX), INT_MAX);
}

TEST_F(MathRandom, LinearSequenceFromSeedOne) {
    const int32_t expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419};
    for (int32_t v : expected) EXPECT_EQ(MATH_GetRandomAsLinear(), v);
    MATH_SetRandom(1);
    EXPECT_EQ(MATH_GetRandomAsLinear(), 16838);
}

TEST_F(MathRandom, RangesDrawFromTheLinearSequence) {
    // (0, 999) is the linear value modulo 1000; swapped bounds give the same draw.
    const int32_t linear[] = {16838, 5758, 10113, 17515};
    // Each (0, 999) draw consumes one linear value and reduces it, e.g. 16838 gives 838.
    for (int32_t v : linear) EXPECT_EQ(MATH_GetRandom(0, 999), v % 1000);
    MATH_SetRandom(1);
    // With the bounds swapped, the span is 9 - 3 + 1 = 7 and 16838 % 7 = 3, so the draw is 6.
    EXPECT_EQ(MATH_GetRandom(9, 3), 3 + 16838 % 7);
    // The span is 11 and 5758 % 11 = 5, so the draw is 0.
    EXPECT_EQ(MATH_GetRandom(-5, 5), -5 + 5758 % 11);
}

TEST_F(MathRandom, EqualBoundsDoNotDraw) {
    EXPECT_EQ(MATH_GetRandom(5, 5), 5);
    // Equal bounds return the bound without advancing the seed.
    EXPECT_EQ(MATH_nRandSeed, 1u);
    EXPECT_EQ(MATH_GetRandomAsLinear(), 16838);
}

TEST_F(MathRandom, FullSpanHasNoZeroModulus) {
    // The span of the whole 32-bit range does not fit 32 bits; the draw is the linear value from low.
    EXPECT_EQ(MATH_GetRandom(INT_MIN, INT_MAX), INT_MIN + 16838);
    EXPECT_EQ(MATH_GetRandom(INT_MAX, INT_MIN), INT_MIN + 5758);
    // The span is 2 and 10113 % 2 = 1, so the draw is INT_MAX.
    EXPECT_EQ(MATH_GetRandom(INT_MAX - 1, INT_MAX), INT_MAX - 1 + 10113 % 2);
}

TEST_F(MathRandom, ValuesStayInRange) {
    MATH_SetRandom(987654321);
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = MATH_GetRandom(-3, 12);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 12);
        const int32_t l = MATH_GetRandomAsLinear();
        // Linear values always lie in 0..32767.
        ASSERT_GE(l, 0);
        ASSERT_LE(l, 32767);
    }
}

}  // namespace
