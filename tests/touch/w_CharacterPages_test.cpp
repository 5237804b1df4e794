// Per-mille values of the status page: the tenths digit is that of the magnitude, and values
// between -9 and -1 keep their minus sign.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "touch/w_CharacterPages.h"

namespace {

TEST(StatusPerMille, TheSignStaysInFrontAndTheDigitIsOfTheMagnitude) {
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0.0%"},    {57, "5.7%"},    {1000, "100.0%"}, {-5, "-0.5%"},
        {-1, "-0.1%"},  {-9, "-0.9%"},   {-15, "-1.5%"},   {-10, "-1.0%"},
        {INT32_MIN, "-214748364.8%"},
    };
    for (const Case& c : cases) {
        char out[32];
        TouchUIView_FormatPerMille(out, sizeof out, c.value);
        EXPECT_EQ(std::string(out), c.text) << c.value;
    }
    char small[4] = {'x', 'x', 'x', 'x'};
    TouchUIView_FormatPerMille(small, sizeof small, -15);
    EXPECT_EQ(std::string(small), "-1.") << "cut to the buffer and ended";
}

}  // namespace
