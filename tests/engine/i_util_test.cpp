// Engine utilities.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"

namespace {

TEST(UtilGeometry, TargetScore) {
    const struct {
        int32_t x1, y1, dir, range, score;
    } cases[] = {
        {0, 30, UTIL_DIR_DOWN, 100, 78},   // straight ahead: the larger bonus
        {0, 30, UTIL_DIR_LEFT, 100, 70},   // not on the facing side
        {0, 101, UTIL_DIR_DOWN, 100, 0},   // out of reach
        {0, 100, UTIL_DIR_DOWN, 100, 8},   // exactly at the reach
        {20, 20, UTIL_DIR_DOWN, 100, 77},  // diagonal: the smaller bonus (distance 27)
        {-30, 0, UTIL_DIR_LEFT, 100, 78},
        {0, -30, UTIL_DIR_UP, 100, 78},
        {30, 0, UTIL_DIR_RIGHT, 100, 78},
        {30, 0, 7, 100, 70},               // no facing direction
    };
    // The expected values fit reach minus distance plus a facing bonus: 100 − 30 + 8 = 78 straight
    // ahead, 100 − 30 = 70 unfaced, 100 − 100 + 8 = 8 at the edge, 100 − 27 + 4 = 77 on the
    // diagonal.
    for (const auto& c : cases) {
        EXPECT_EQ(UTIL_GetTargetScore(0, 0, c.x1, c.y1, c.dir, c.range), c.score) << c.x1 << "," << c.y1 << " dir " << c.dir;
    }
}

TEST(UtilGeometry, Directions) {
    const struct {
        int32_t dx, dy, dir;
    } cases[] = {
        {5, 5, UTIL_DIR_DOWN}, {-5, 5, UTIL_DIR_DOWN}, {6, -5, UTIL_DIR_RIGHT}, {0, 0, UTIL_DIR_UP},
        {-6, 5, UTIL_DIR_LEFT}, {5, -5, UTIL_DIR_UP}, {0, 1, UTIL_DIR_DOWN},
    };
    // y grows downward. Equal spans such as (5,5) and (5,-5) go vertical, a larger horizontal span
    // such as (6,-5) goes horizontal, and no offset at all gives UP.
    for (const auto& c : cases) EXPECT_EQ(UTIL_GetDirection(10, 10, 10 + c.dx, 10 + c.dy), c.dir) << c.dx << "," << c.dy;
    // Even a span wider than int32 still gives RIGHT.
    EXPECT_EQ(UTIL_GetDirection(INT_MIN, 0, INT_MAX, 0), UTIL_DIR_RIGHT);

    const struct {
        int32_t dir, x, y;
    } moves[] = {{UTIL_DIR_DOWN, 10, 13}, {UTIL_DIR_LEFT, 7, 10}, {UTIL_DIR_UP, 10, 7}, {UTIL_DIR_RIGHT, 13, 10}, {4, 10, 10}};
    // Starting from -1 shows that both outputs are written; direction 4 leaves the point at 10,10.
    for (const auto& m : moves) {
        int32_t x = -1, y = -1;
        UTIL_GetCoordFromDirection(10, 10, m.dir, 3, &x, &y);
        EXPECT_EQ(x, m.x) << m.dir;
        EXPECT_EQ(y, m.y) << m.dir;
    }

    const int32_t frames[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 2}, {-1, 2}};
    // Directions 1 and 3 share frame 1, and 4 and -1 give frame 2, the same as direction 2.
    for (const auto& f : frames) EXPECT_EQ(UTIL_GetDirectionFrame(f[0]), f[1]) << f[0];
}

TEST(UtilGeometry, Rectangles) {
    const struct {
        RECT a, b;
        int32_t overlap, area, distance, direction;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 0, 0, 0, UTIL_DIR_RIGHT},    // touching side by side
        {{0, 0, 10, 10}, {5, 5, 15, 15}, 1, 25, 0, UTIL_DIR_DOWN},     // overlapping, centres on the diagonal
        {{0, 0, 10, 10}, {2, 2, 4, 4}, 1, 4, 0, UTIL_DIR_UP},          // inside
        {{0, 0, 10, 10}, {26, 0, 36, 10}, 0, 0, 2, UTIL_DIR_RIGHT},    // 16 apart horizontally
        {{40, 0, 50, 10}, {0, 0, 10, 10}, 0, 0, 3, UTIL_DIR_LEFT},
        {{0, 0, 10, 10}, {0, 30, 10, 40}, 0, 0, 2, UTIL_DIR_DOWN},
        {{0, 30, 10, 40}, {0, 0, 10, 10}, 0, 0, 2, UTIL_DIR_UP},
        {{0, 0, 10, 10}, {30, 20, 40, 30}, 0, 0, 3, UTIL_DIR_DOWN},    // gaps 20 and 10: the smaller wins
        {{0, 0, 10, 10}, {20, 30, 30, 40}, 0, 0, 3, UTIL_DIR_RIGHT},   // gaps 10 and 20
        {{0, 0, 10, 10}, {20, 20, 30, 30}, 0, 0, 2, UTIL_DIR_RIGHT},   // a tie goes horizontal
        {{0, 0, 10, 10}, {10, 10, 20, 20}, 0, 0, 0, UTIL_DIR_DOWN},    // corners touch
    };
    // Right and bottom are exclusive, so rectangles that share an edge or only a corner neither
    // overlap nor share any area. The area is the product of the shared spans: {0,0,10,10} and
    // {5,5,15,15} share 5 by 5, giving 25.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.left << "," << c.b.top << "," << c.b.right << "," << c.b.bottom);
        EXPECT_EQ(UTIL_IsOverlappedRectangle(&c.a, &c.b), c.overlap);
        // Both overlap tests must agree on every case.
        EXPECT_EQ(RECT_IsIntersect(&c.a, &c.b), c.overlap);
        EXPECT_EQ(UTIL_GetIntersectionArea(&c.a, &c.b), c.area);
        EXPECT_EQ(UTIL_GetRectDistance(&c.a, &c.b), c.distance);
        EXPECT_EQ(UTIL_GetRectDirection(&c.a, &c.b), c.direction);
    }
}

TEST(UtilNumbers, CalculateEveryOperation) {
    const struct {
        int32_t op, a, b, result;
    } cases[] = {
        {1, 5, 9, 9},
        {2, 5, 9, 14},
        {3, 5, 9, -4},
        {4, 5, 9, 45},
        {5, 7, 2, 3},
        {5, -7, 2, -3},
        {5, 7, 0, 0},
        {6, 2000, 150, 300},
        {7, 2000, 150, 2300},
        {8, 2000, 150, 1700},
        {9, 3, 4, 81},
        {9, 3, 0, 1},
        {9, 3, -2, 1},
        {0, 5, 9, 5},
        {10, 5, 9, 5},
        {-1, 5, 9, 5},
        // wrap-around and the faults it would hide
        {2, INT_MAX, 1, INT_MIN},
        {3, INT_MIN, 1, INT_MAX},
        {4, 65536, 65536, 0},
        {5, INT_MIN, -1, INT_MIN},
        {6, 3000000, 1000, -1294967},  // the product wraps in 32 bits before the division
        {7, 2000, -1000, 0},
        {8, 2000, 2000, -2000},
        {9, 2, 31, INT_MIN},
        {9, 3, INT_MAX, -1431655765},
    };
    // Op 1 gives b, ops 2–4 add, subtract and multiply, and op 5 divides toward zero, with 0 for a
    // zero divisor. Ops 6–8 take per mille: 2000×150/1000 = 300, then a + 300 and a − 300. Op 9 is
    // a power, with 1 for a negative exponent, and any other op returns a. Sums wrap: 3000000×1000
    // wraps to −1294967296, and /1000 gives −1294967.
    for (const auto& c : cases) EXPECT_EQ(UTIL_Calculate(c.op, c.a, c.b), c.result) << c.op << "(" << c.a << "," << c.b << ")";
}

TEST(UtilNumbers, BitFields) {
    const struct {
        uint32_t value;
        int32_t high, low;
        uint32_t get;
        uint32_t field, set;
    } cases[] = {
        {0xF0, 7, 4, 15, 2, 0x20},
        {0xFF, 7, 4, 15, 2, 0x2F},
        {0x12345678, 31, 0, 0x12345678, 0xCAFEBABE, 0xCAFEBABE},
        {0x80000001, 31, 31, 1, 0, 0x00000001},
        {0x80000001, 0, 0, 1, 0, 0x80000000},
        {0x00000000, 31, 31, 0, 1, 0x80000000},
        {0xFFFFFFFF, 30, 1, 0x3FFFFFFF, 0, 0x80000001},
        {0x0000FF00, 15, 8, 0xFF, 0x1AB, 0x0000AB00},  // the field is cut to the width
        {0xFFFFFFFF, 31, 1, 0x7FFFFFFF, 0, 0x00000001},
        {0xFFFFFFFF, 30, 0, 0x7FFFFFFF, 0, 0x80000000},
        // ranges outside the word read 0 and write nothing
        {0xFFFFFFFF, 3, 4, 0, 5, 0xFFFFFFFF},
        {0xFFFFFFFF, 32, 0, 0, 5, 0xFFFFFFFF},
        {0xFFFFFFFF, 5, -1, 0, 5, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value << std::dec << " [" << c.high << ":" << c.low << "]");
        // Bits high..low are inclusive and read shifted down: bits 7..4 of 0xF0 give 15. A range
        // outside 0..31, or one with high below low, reads 0 and writes nothing.
        EXPECT_EQ(UTIL_GetBitValue(c.value, c.high, c.low), c.get);
        // Setting replaces only the range: 2 into bits 7..4 turns 0xF0 into 0x20 and 0xFF into
        // 0x2F. A field wider than the range is cut, so 0x1AB into 8 bits writes 0xAB.
        EXPECT_EQ(UTIL_SetBitValue(c.value, c.high, c.low, c.field), c.set);
    }
}

TEST(UtilNumbers, AddUniqueToArray) {
    uint32_t array[5] = {7, 8, 9, 10};
    int32_t count = 4;
    // A value already present returns its index (3) and leaves count alone.
    EXPECT_EQ(UTIL_AddUniqueToArray(array, &count, 5, 10), 3);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(UTIL_AddUniqueToArray(array, &count, 5, 11), 4);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(array[4], 11u);
    // A full array returns -1, yet 7 still returns 0, so the search runs before the capacity
    // check.
    EXPECT_EQ(UTIL_AddUniqueToArray(array, &count, 5, 12), -1);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(UTIL_AddUniqueToArray(array, &count, 5, 7), 0);
}

TEST(UtilText, DecimalTextStaysInsideTheBuffer) {
    const struct {
        int32_t value;
        const char* plain;
        const char* currency;
    } cases[] = {
        {0, "0", "0"},
        {7, "7", "7"},
        {100, "100", "100"},
        {999, "999", "999"},
        {1000, "1000", "1,000"},
        {7654321, "7654321", "7,654,321"},
        {123456, "123456", "123,456"},
        {INT_MAX, "2147483647", "2,147,483,647"},
        {-1234, "-1234", "-1,234"},
        {INT_MIN, "-2147483648", "-2,147,483,648"},
    };
    for (const auto& c : cases) {
        char buf[32];
        std::memset(buf, 'x', sizeof(buf));
        // Both calls return the length written. Commas go every three digits from the right, after
        // the sign, and INT_MIN prints all its digits.
        EXPECT_EQ(UTIL_Itoa(c.value, buf, sizeof(buf)), static_cast<int32_t>(std::strlen(c.plain)));
        EXPECT_STREQ(buf, c.plain);
        EXPECT_EQ(UTIL_ItoaAsCurrency(c.value, buf, sizeof(buf)), static_cast<int32_t>(std::strlen(c.currency)));
        EXPECT_STREQ(buf, c.currency);
    }

    // Exactly fitting, and one byte short: nothing is written past the given size.
    char small[8];
    // Size 8 holds 7 digits plus the terminator. Eight digits do not fit, so 0 is returned and
    // only an empty string is written at byte 0.
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(UTIL_Itoa(1234567, small, 8), 7);
    EXPECT_STREQ(small, "1234567");
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(UTIL_Itoa(12345678, small, 8), 0);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[1], 'x');
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(UTIL_ItoaAsCurrency(1234567, small, 8), 0);  // "1,234,567" needs 10
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(UTIL_Itoa(5, small, 0), 0);
    // A size of 0 or a null buffer gives 0.
    EXPECT_EQ(UTIL_Itoa(5, nullptr, 8), 0);
}

TEST(UtilText, NextTextIndexStepsWholeCharacters) {
    const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    const int32_t steps[][2] = {{0, 1}, {1, 3}, {3, 6}, {6, 10}, {10, 11}, {11, 11}};
    // Steps follow the lead byte: one byte at 0, two from 1, three from 3, four from 6; at the
    // terminator (11) the index stays.
    for (const auto& s : steps) EXPECT_EQ(UTIL_GetNextTextIndex(text, s[0]), s[1]) << s[0];

    // Stray bytes count as one; a cut sequence stops at the terminator.
    EXPECT_EQ(UTIL_GetNextTextIndex("\x80x", 0), 1);
    // A lone continuation byte or an invalid lead byte counts as one byte. A three-byte lead with
    // only two bytes present stops at the terminator, index 2.
    EXPECT_EQ(UTIL_GetNextTextIndex("\xFFx", 0), 1);
    EXPECT_EQ(UTIL_GetNextTextIndex("\xE2\x82", 0), 2);
    EXPECT_EQ(UTIL_GetNextTextIndex("\xFC", 0), 1);
}

TEST(UtilText, AppendTextKeepsWholeCharactersInsideTheBuffer) {
    char buffer[8];
    int32_t length = 0;
    EXPECT_EQ(UTIL_AppendText(buffer, sizeof buffer, &length, "ab"), 1);
    // A null text appends nothing and still counts as success.
    EXPECT_EQ(UTIL_AppendText(buffer, sizeof buffer, &length, nullptr), 1);
    // "\xE2\x82\xAC" (3 bytes) fits once more, the next one would need byte 8.
    EXPECT_EQ(UTIL_AppendText(buffer, sizeof buffer, &length, "\xE2\x82\xAC\xE2\x82\xAC"), 0);
    // The buffer holds 7 bytes plus the terminator: "ab" and one three-byte character make 5, and
    // the second would end at byte 8, so it is left out whole and 0 is returned.
    EXPECT_EQ(length, 5);
    EXPECT_STREQ(buffer, "ab\xE2\x82\xAC");
    EXPECT_EQ(UTIL_AppendText(buffer, sizeof buffer, &length, "xy"), 1);
    EXPECT_EQ(UTIL_AppendText(buffer, sizeof buffer, &length, "z"), 0);
    EXPECT_STREQ(buffer, "ab\xE2\x82\xACxy");
    EXPECT_EQ(UTIL_AppendText(nullptr, 8, &length, "a"), 0);
    length = 99;  // a length past the buffer is taken as full
    EXPECT_EQ(UTIL_AppendText(buffer, sizeof buffer, &length, "q"), 0);
    // The length is clamped to 7, the size minus the terminator.
    EXPECT_EQ(length, 7);
}

// Format texts come from the text tables: only integer conversions read values, and only as many
// as were given.
TEST(UtilText, FormatIntsFillsOnlyTheIntegerConversionsGiven) {
    // Only d, i, u and lowercase x take a value, with -, 0, width, precision and l or h; -3 in hex
    // prints fffffffd. %X, %o, %+d, %s, %*d and the over-wide %999d are copied as text and take
    // none. %% prints one %, and a lone trailing % is copied. Conversions past the count stay as
    // text.
    const int32_t values[] = {8, 15, -3};
    struct Case {
        const char* format;
        int count;
        const char* expect;
    } cases[] = {
        {"%d/%d", 2, "8/15"},
        {"%i %u %x %X %o", 3, "8 15 fffffffd %X %o"},
        {"[%3d|%-3d|%03d|%+d]", 3, "[  8|15 |-03|%+d]"},
        {"%.2d %ld %hd", 3, "08 15 -3"},
        {"%s %n %p %c %f %d", 3, "%s %n %p %c %f 8"},
        {"%999d %d", 3, "%999d 8"},
        {"100%% %d%", 3, "100% 8%"},
        {"%d %d %d %d", 3, "8 15 -3 %d"},
        {"%*d %d", 3, "%*d 8"},
        {"no values %d", 0, "no values %d"},
        {"", 3, ""},
        {"%", 3, "%"},
    };
    for (const Case& c : cases) {
        char out[64];
        const int32_t n = UTIL_FormatInts(out, sizeof out, c.format, values, c.count);
        EXPECT_STREQ(out, c.expect) << c.format;
        EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.expect))) << c.format;
    }
    char out[8];
    // A null format writes an empty string and returns 0; null values copy the format as plain
    // text.
    EXPECT_EQ(UTIL_FormatInts(out, sizeof out, nullptr, values, 3), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(UTIL_FormatInts(out, sizeof out, "%d", nullptr, 3), 2);
    EXPECT_STREQ(out, "%d");
}

TEST(UtilText, FormatIntsStaysInsideTheBufferOnACharacterBoundary) {
    const int32_t values[] = {123456};
    char out[10];
    std::memset(out, 'Z', sizeof out);
    // Size 9 leaves 8 bytes of text; byte 9 keeps its 'Z'.
    EXPECT_EQ(UTIL_FormatInts(out, 9, "ab%dcd", values, 1), 8);
    EXPECT_STREQ(out, "ab123456");
    EXPECT_EQ(out[9], 'Z');
    // A two-byte character that would end on the last byte is left out whole.
    EXPECT_EQ(UTIL_FormatInts(out, 9, "%d\xC3\xA9\xC3\xA9", values, 1), 8);
    EXPECT_STREQ(out, "123456\xC3\xA9");
    // Size 8 leaves 7 bytes; 6 digits plus a two-byte character would need 8, so the character is
    // dropped whole.
    EXPECT_EQ(UTIL_FormatInts(out, 8, "%d\xC3\xA9", values, 1), 6);
    EXPECT_STREQ(out, "123456");
    // Digits, unlike multi-byte characters, are cut one by one: 5 usable bytes give "a1234".
    EXPECT_EQ(UTIL_FormatInts(out, 6, "a%d", values, 1), 5);
    EXPECT_STREQ(out, "a1234");
    EXPECT_EQ(UTIL_FormatInts(out, 1, "abc", values, 1), 0);
    EXPECT_STREQ(out, "");
}

// Texts and integers mixed: each conversion takes the next argument only when their kinds match.
TEST(UtilText, FormatArgsFillsAConversionOnlyWithAnArgumentOfItsKind) {
    // A conversion whose kind does not match the next argument is copied as text, and that
    // argument waits for a later conversion: in "%d/%s" the text is skipped by %d and taken by %s.
    // Only a plain %s takes a text, a null text prints nothing, and a null argument list leaves
    // the format as it is.
    const UTIL_FORMATARG nameAndLevel[] = {UTIL_TextArg("Mira"), UTIL_IntArg(7)};
    const UTIL_FORMATARG levelThenName[] = {UTIL_IntArg(7), UTIL_TextArg("Mira")};
    const UTIL_FORMATARG missing[] = {UTIL_TextArg(nullptr), UTIL_IntArg(3)};
    struct Case {
        const char* format;
        const UTIL_FORMATARG* args;
        int count;
        const char* expect;
    } cases[] = {
        {"%s joined at level %d.", nameAndLevel, 2, "Mira joined at level 7."},
        {"%d/%s", nameAndLevel, 2, "%d/Mira"},            // an integer conversion never reads a text
        {"%s %d", levelThenName, 2, "%s 7"},             // nor %s an integer; the argument waits
        {"%s|%d", missing, 2, "|3"},                      // a missing text prints empty
        {"%s %s %s", nameAndLevel, 1, "Mira %s %s"},      // past the count
        {"%5s %-s %ls %d", levelThenName, 2, "%5s %-s %ls 7"},
        {"%03d%%%s", levelThenName, 2, "007%Mira"},
        {"%s", nameAndLevel, 0, "%s"},
        {"%s", nullptr, 2, "%s"},
    };
    for (const Case& c : cases) {
        char out[64];
        const int32_t n = UTIL_FormatArgs(out, sizeof out, c.format, c.args, c.count);
        EXPECT_STREQ(out, c.expect) << c.format;
        EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.expect))) << c.format;
    }
}

TEST(UtilText, FormatArgsCutsALongTextOnACharacterBoundary) {
    // "Léa" has a two-byte character; "%s!" in 4 bytes leaves room for "L" and the first byte of
    // "é" only, so the text stops before it.
    const UTIL_FORMATARG name[] = {UTIL_TextArg("L\xC3\xA9" "a")};
    char out[8];
    std::memset(out, 'Z', sizeof out);
    // Once the text is cut, nothing more of the format is added: the output stays "L" although '!'
    // would have fitted.
    EXPECT_EQ(UTIL_FormatArgs(out, 3, "%s!", name, 1), 1);
    EXPECT_STREQ(out, "L");
    EXPECT_EQ(out[3], 'Z');
    EXPECT_EQ(UTIL_FormatArgs(out, 6, "%s!", name, 1), 5);
    EXPECT_STREQ(out, "L\xC3\xA9" "a!");
    // Size 5 holds the four bytes of the name exactly, so "!" is left out.
    EXPECT_EQ(UTIL_FormatArgs(out, 5, "%s!", name, 1), 4);
    EXPECT_STREQ(out, "L\xC3\xA9" "a");
}

// Ten pixels a character, whatever its length in bytes.
int32_t TenPerCharacter(const char* text, int32_t len, int32_t) {
    // A negative len measures up to the terminator. Every byte that is not a UTF-8 continuation
    // byte (10xxxxxx) starts a character, and the third argument is unused.
    const int32_t n = len < 0 ? static_cast<int32_t>(std::strlen(text)) : len;
    int32_t chars = 0;
    for (int32_t i = 0; i < n; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++chars;
    }
    return chars * 10;
}

TEST(UtilText, ShortenTextToAWidth) {
    const struct {
        const char* text;
        int32_t width;
        const char* out;
    } cases[] = {
        {"abcdef", 60, "abcdef"},    // fits
        {"abcdefg", 60, "abc..."},   // room 30: three characters reach it
        {"abcdefg", 65, "abcd..."},  // room 35: the fourth reaches it and stays
        {"abcdefg", 10, "a..."},     // at least one character
        {"abcdefg", -5, "a..."},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 45, "\xC3\xA9\xC3\xA9..."},  // whole characters
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        char out[64];
        // The room is the width minus 30, the width of "..."; a character that starts inside the
        // room is kept. Five two-byte characters at width 45 leave room 15, so two characters
        // remain.
        const int32_t n = UTIL_ShortenText(c.text, out, sizeof(out), c.width, 1, TenPerCharacter);
        EXPECT_STREQ(out, c.out) << "'" << c.text << "' in " << c.width;
        EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.out)));
    }
}

TEST(UtilText, ShortenTextStaysInsideTheBuffer) {
    const struct {
        const char* text;
        int32_t width;
        int32_t size;
        const char* out;
    } cases[] = {
        {"abcdef", 1000, 7, "abcdef"},       // exactly fits
        {"abcdefg", 1000, 7, "abc..."},      // fits the width, not the buffer
        {"abcdefg", 60, 5, "a..."},
        {"abcdefg", 60, 4, "..."},
        {"abcdefg", 60, 3, ""},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 1000, 8, "\xC3\xA9\xC3\xA9..."},  // a character is never cut
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 1000, 7, "\xC3\xA9..."},
    };
    for (const auto& c : cases) {
        char out[16];
        std::memset(out, 'x', sizeof(out));
        // The buffer also limits the result. Size 7 fits six bytes, so "abc..." is written; size 3
        // cannot hold "..." at all and gives "". Two-byte characters in size 7 leave one character
        // plus "...". The loop after this call checks that bytes from size on are untouched.
        UTIL_ShortenText(c.text, out, c.size, c.width, 1, TenPerCharacter);
        EXPECT_STREQ(out, c.out) << "'" << c.text << "' size " << c.size;
        for (int32_t i = c.size; i < static_cast<int32_t>(sizeof(out)); ++i) EXPECT_EQ(out[i], 'x') << i;
    }
    char untouched = 'x';
    // Size 0 writes nothing and returns 0.
    EXPECT_EQ(UTIL_ShortenText("abc", &untouched, 0, 10, 1, TenPerCharacter), 0);
    EXPECT_EQ(untouched, 'x');
}

TEST(UtilText, DisplayTextUsesTheGraphicsWidths) {
    // Whatever the graphics layer measures, the output is a prefix of the text, ends in "..."
    // when shortened, and fits the buffer.
    char out[12];
    const char* text = "A long item name that is shortened";
    // The graphics layer's widths decide where the cut falls, so only the prefix, the ending and
    // the bound are checked.
    UTIL_GetDisplayText(text, out, sizeof(out), 100);
    const std::string s = out;
    EXPECT_LT(s.size(), sizeof(out));
    if (s != text) {
        ASSERT_GE(s.size(), 3u);
        EXPECT_EQ(s.substr(s.size() - 3), "...");
        EXPECT_EQ(std::string(text).compare(0, s.size() - 3, s.substr(0, s.size() - 3)), 0);
    }
    UTIL_GetDisplayTextWithFont("ok", out, sizeof(out), 1000, 3);
    EXPECT_STREQ(out, "ok");
}

class UtilPool : public ::testing::Test {
protected:
    void SetUp() override {
        // Same as NetBuffer: each test starts from an empty pool and leaves none.
        MEM_Reset();
        MEM_Create();
    }
    void TearDown() override { MEM_Reset(); }
};

TEST_F(UtilPool, CopyAndReleaseText) {
    const char* text = "hello";
    char* slot = nullptr;

    // Borrowed: the caller's pointer itself; released without freeing.
    ASSERT_EQ(UTIL_CopyText(&slot, text, 0), 1);
    EXPECT_EQ(slot, text);
    UTIL_ReleaseText(&slot, 0);
    EXPECT_EQ(slot, nullptr);
    // The borrowed form took no pool block, so no chain exists.
    EXPECT_EQ(MEM_nCurChainCnt, 0);

    // Copied into the pool and freed on release.
    ASSERT_EQ(UTIL_CopyText(&slot, text, 1), 1);
    EXPECT_NE(slot, text);
    EXPECT_STREQ(slot, "hello");
    // 6 bytes: the five letters and the terminator.
    EXPECT_EQ(MEM_GetUsedPoolSize(), 6u);
    UTIL_ReleaseText(&slot, 1);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(MEM_nCurChainCnt, 0);

    // Handed over: a block the caller allocated, freed by the release under bit 1.
    char* block = static_cast<char*>(MEM_Malloc(8));
    std::strcpy(block, "given");
    ASSERT_EQ(UTIL_CopyText(&slot, block, 2), 1);
    EXPECT_EQ(slot, block);
    UTIL_ReleaseText(&slot, 2);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(MEM_nCurChainCnt, 0);

    // A null slot returns 0, and releasing one does nothing.
    EXPECT_EQ(UTIL_CopyText(nullptr, text, 1), 0);
    UTIL_ReleaseText(nullptr, 1);
}

TEST(UtilText, CopyTextFailsWhenThePoolCannotGiveABlock) {
    // The pool is reset without MEM_Create, so the copy fails and the slot stays null.
    MEM_Reset();  // no pool: every allocation fails
    char* slot = nullptr;
    EXPECT_EQ(UTIL_CopyText(&slot, "text", 1), 0);
    EXPECT_EQ(slot, nullptr);
}

class UtilDice : public ::testing::Test {
protected:
    // Seed 1 fixes the sequence of draws, so the expected rolls can be computed.
    void SetUp() override { MATH_SetRandom(1); }
    void TearDown() override { MATH_SetRandom(1); }
};

TEST_F(UtilDice, SumsAndAveragesOfDraws) {
    // The rolls are the generator's draws in [1, 10].
    const int32_t r1 = 1 + 16838 % 10, r2 = 1 + 5758 % 10, r3 = 1 + 10113 % 10;
    EXPECT_EQ(UTIL_PlayDiceEx(10, 1, 3), r1 + r2 + r3);
    MATH_SetRandom(1);
    // PlayDice averages the same three rolls with integer division.
    EXPECT_EQ(UTIL_PlayDice(10, 1, 3), (r1 + r2 + r3) / 3);
    MATH_SetRandom(1);
    EXPECT_EQ(UTIL_PlayDice(1, 10, 0), 0);
    EXPECT_EQ(UTIL_PlayDiceEx(1, 10, -2), 0);
    EXPECT_EQ(UTIL_PlayDice(1, 10, -2), 0);
    // Calls with a count of zero or less return 0 without drawing: after the reseed, the first
    // draw is still the first value of the sequence.
    EXPECT_EQ(MATH_GetRandomAsLinear(), 16838);  // nothing was drawn
}

TEST(UtilFiles, MissingFilesAndResourcesGiveZero) {
    uint8_t* buffer = reinterpret_cast<uint8_t*>(0x1);
    uint32_t size = 77;
    // The failed read leaves both outputs as they were, and the sentinel pointer 0x1 is never
    // dereferenced.
    EXPECT_EQ(UTIL_ReadFile("no-such-file.dat", &buffer, &size), 0);
    EXPECT_EQ(buffer, reinterpret_cast<uint8_t*>(0x1));
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(UTIL_ReadFile("no-such-file.dat", nullptr, &size), 0);

    SPRITE* sprites = nullptr;
    EXPECT_EQ(UTIL_LoadSpriteListFromResource("no-such-resource.dat", &sprites, 0, 114), 0);
    EXPECT_EQ(sprites, nullptr);
}

class UtilDevice : public ::testing::Test {
protected:
    void SetUp() override { UTIL_Reset(); }
    void TearDown() override { UTIL_Reset(); }
};

// Accepts only 5 to 15 decimal digits.
bool IsPhoneNumber(const char* s) {
    const size_t n = std::strlen(s);
    if (n < 5 || n > 15) return false;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

TEST_F(UtilDevice, PhoneNumberIsDigitsOrTheNoNumberText) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof(buffer));
    // The device may or may not give a number, so either outcome is accepted: 1 with digits, or 0
    // with the all-zero text.
    const int32_t result = UTIL_LoadPhoneNumber(buffer);
    EXPECT_STREQ(buffer, UTIL_pPhoneNumber);
    EXPECT_EQ(UTIL_GetPhoneNumber(), UTIL_pPhoneNumber);
    if (result == 1) {
        EXPECT_TRUE(IsPhoneNumber(UTIL_pPhoneNumber)) << UTIL_pPhoneNumber;
    } else {
        EXPECT_EQ(result, 0);
        EXPECT_STREQ(UTIL_pPhoneNumber, "00000000000");
    }
    // The boot form: the global buffer itself.
    EXPECT_EQ(UTIL_LoadPhoneNumber(UTIL_pPhoneNumber), result);
    // Passing the global as its own destination gives the same result and the same text.
    EXPECT_STREQ(UTIL_pPhoneNumber, buffer);
}

TEST_F(UtilDevice, DeviceTextIsReadOnce) {
    // UTIL_Reset clears the loaded flag, so the first call reads the device text and later calls
    // only return the buffer; the "kept" written into it survives the next call.
    EXPECT_EQ(UTIL_bLoadeadUDID, 0);
    char* first = UTIL_GetUDID();
    EXPECT_EQ(first, UTIL_pUDID);
    EXPECT_EQ(UTIL_bLoadeadUDID, 1);
    EXPECT_LT(std::strlen(first), 60u);
    std::strcpy(UTIL_pUDID, "kept");
    EXPECT_STREQ(UTIL_GetUDID(), "kept");
}

}  // namespace
