// The postfix formula calculator.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/i_calculator.h"

namespace {

// A formula, the values its variables a, b, c and on read in order, and the expected result.
struct Case {
    const char* formula;
    std::vector<int32_t> values;
    int32_t result;
};

// An empty value list passes a count of 0.
void ExpectCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(CAL_Calculate(c.formula, c.values.data(), static_cast<int32_t>(c.values.size())), c.result)
            << "'" << c.formula << "'";
    }
}

TEST(Calculator, EveryOperation) {
    // Each operator pops two operands, the later one on the right, so "3 4 -" is 3 - 4; 'z' reads
    // values[25], and a negative exponent gives 1.
    ExpectCases({
        {"3 4 +", {}, 7},
        {"3 4 -", {}, -1},
        {"3 4 *", {}, 12},
        {"17 5 /", {}, 3},
        {"a 5 /", {-17}, -3},  // truncated toward zero
        {"17 5 %", {}, 2},
        {"a 3 %", {-7}, -1},   // the sign of the dividend
        {"7 a %", {-3}, 1},
        {"2 10 ^", {}, 1024},
        {"5 0 ^", {}, 1},
        {"a b ^", {2, -3}, 1},
        {"a 10 *", {7}, 70},
        {"a b + 2 *", {3, 4}, 14},  // left to right, no precedence
        {"a b c d e f + + + + +", {1, 2, 3, 4, 5, 6}, 21},
        {"z", std::vector<int32_t>(26, 9), 9},
    });
}

TEST(Calculator, FailuresGiveZero) {
    // Any failure zeroes the result: division or remainder by 0, a variable past the count ('c'
    // with 2 values), uppercase letters, unknown characters such as '&' or '(', and blank
    // formulas.
    ExpectCases({
        {"a b /", {5, 0}, 0},
        {"a b %", {5, 0}, 0},
        {"1 2 + a b / 100 +", {5, 0}, 0},  // a division by 0 anywhere zeroes the whole result
        {"c", {1, 2}, 0},
        {"a", {}, 0},
        {"A", {}, 0},
        {"1 2 & +", {}, 0},
        {"1 (2 +)", {}, 0},
        {"", {}, 0},
        {"   ", {}, 0},
    });
    // A null formula, or null values with a non-zero count, also give 0.
    EXPECT_EQ(CAL_Calculate(nullptr, nullptr, 0), 0);
    EXPECT_EQ(CAL_Calculate("a 1 +", nullptr, 3), 0);
}

TEST(Calculator, TokensAndSpacing) {
    // Tokens need no spaces, since a letter or operator ends a number; "007" accumulates to 7.
    ExpectCases({
        {"a2+", {1}, 3},          // digits after a letter start a new number
        {"2a+", {1}, 3},
        {"ab-", {10, 4}, 6},
        {"2 -3", {}, 3},          // no negative literals: 2, '-', 3
        {"2 -3 ^", {}, -8},       // (0 - 2) ^ 3
        {"5 -", {}, -5},          // missing operands read as 0
        {"3 +", {}, 3},
        {"1 2", {}, 2},           // the topmost operand is the result
        {"  12   30+  ", {}, 42},
        {"007", {}, 7},
    });
}

TEST(Calculator, WrapAroundAndTheFaultsItHides) {
    // Arithmetic wraps in 32 bits instead of trapping: 65536 * 65536 is 2^32, which wraps to 0,
    // and 2^31 lands on INT_MIN.
    ExpectCases({
        {"a 1 +", {INT_MAX}, INT_MIN},
        {"a 1 -", {INT_MIN}, INT_MAX},
        {"65536 65536 *", {}, 0},
        {"4294967297", {}, 1},  // numbers accumulate in 32 bits
        {"2 31 ^", {}, INT_MIN},
        {"2 40 ^", {}, 0},
        {"a b /", {INT_MIN, -1}, INT_MIN},  // the quotient that does not fit wraps, no trap
        {"a b %", {INT_MIN, -1}, 0},
        {"a b /", {INT_MIN, 1}, INT_MIN},
        {"a b ^", {3, INT_MAX}, -1431655765},  // by squaring, the same wrapped product
        {"a b ^", {-3, INT_MAX}, 1431655765},
        {"7 123456789 ^", {}, -559192025},
    });
}

// The stack holds 64 operands and drops pushes past that, so the 65th number is lost and 64 stays
// on top.
TEST(Calculator, StackHoldsSixtyFourOperands) {
    std::string formula;
    for (int i = 1; i <= 65; ++i) formula += std::to_string(i) + " ";
    EXPECT_EQ(CAL_Calculate(formula.c_str(), nullptr, 0), 64);

    CAL_Initialize();
    // Pushing 0 to 69 keeps 0 to 63, so the index stops at 64 and the top is 63.
    for (uint32_t i = 0; i < 70; ++i) CAL_Push(i);
    EXPECT_EQ(CAL_nStackIndex, 64);
    EXPECT_EQ(CAL_Pop(), 63u);
    // Popping an empty stack gives 0 and leaves the index at 0.
    CAL_Initialize();
    EXPECT_EQ(CAL_Pop(), 0u);
    EXPECT_EQ(CAL_nStackIndex, 0);
}

// CAL_GetType skips spaces, reads one token and returns the position after it: numbers give their
// value, a variable its letter index ('b' is 1), and an operator its own character as both kind
// and value.
TEST(Calculator, GetTypeReadsOneToken) {
    const struct {
        const char* text;
        int32_t kind;
        int32_t value;
        int consumed;
    } cases[] = {
        {"  123 4", CAL_TYPE_NUMBER, 123, 5},
        {"b1", CAL_TYPE_VARIABLE, 1, 1},
        {" %", '%', '%', 2},
        {"*", 42, '*', 1},
        {"+", 43, '+', 1},
        {"-", 45, '-', 1},
        {"/", 47, '/', 1},
        {"^", 94, '^', 1},
        {"   ", CAL_TYPE_END, 0, 3},
        {"#", CAL_TYPE_INVALID, '#', 1},
        {"\x01", CAL_TYPE_INVALID, 1, 1},
    };
    // Both outputs start at 99, so a field the call leaves unset shows up.
    for (const auto& c : cases) {
        int32_t kind = 99, value = 99;
        const char* next = CAL_GetType(c.text, &kind, &value);
        EXPECT_EQ(kind, c.kind) << "'" << c.text << "'";
        EXPECT_EQ(value, c.value) << "'" << c.text << "'";
        EXPECT_EQ(next - c.text, c.consumed) << "'" << c.text << "'";
    }
}

// Each call starts with an empty stack, so "+" after "1 2 3" sees no operands and gives 0 + 0.
TEST(Calculator, EveryEvaluationStartsEmpty) {
    EXPECT_EQ(CAL_Calculate("1 2 3", nullptr, 0), 3);
    EXPECT_EQ(CAL_Calculate("+", nullptr, 0), 0);
}

}  // namespace
