// The help text copy: "&N" becomes a line break, and a text longer than its buffer is cut before
// the first character that would not fit whole, the buffer always ended.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "touch/w_SystemPages.h"

namespace {

struct Copy {
    int32_t whole;
    std::string text;
};
// Copies into a heap buffer of exactly size bytes, so that a write past it is caught.
Copy Swap(const char* text, int32_t size) {
    auto buffer = std::make_unique<char[]>(static_cast<size_t>(size));
    std::memset(buffer.get(), 'x', static_cast<size_t>(size));
    const int32_t whole = SwapSymbolToNewline(buffer.get(), size, text);
    return {whole, std::string(buffer.get())};
}

TEST(SwapSymbolToNewline, TurnsMarksIntoLineBreaks) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a&Nb", "a\r\nb"},
        {"&N&N", "\r\n\r\n"},
        {"a&nb&", "a&nb&"},  // only a capital N after the ampersand
        {"", ""},
        {"\xea\xb0\x80&N\xea\xb0\x81", "\xea\xb0\x80\r\n\xea\xb0\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Copy copy = Swap(c.text, HELP_TEXT_SIZE);
        EXPECT_EQ(copy.text, c.expected);
        EXPECT_EQ(copy.whole, 1);
    }
    EXPECT_EQ(Swap(nullptr, 8).text, "");
}

TEST(SwapSymbolToNewline, ALongTextIsCutOnACharacterBoundary) {
    struct Case {
        const char* text;
        int32_t size;
        const char* expected;
    } cases[] = {
        {"abcd", 5, "abcd"},
        {"abcde", 5, "abcd"},
        {"ab&N", 4, "ab"},                            // the break does not fit whole
        {"ab\xea\xb0\x80", 5, "ab"},                   // nor does the three-byte character
        {"ab\xea\xb0\x80", 6, "ab\xea\xb0\x80"},
        {"a\xea\xb0", 8, "a\xea\xb0"},                 // a character cut short by the text's end
        {"a\xea\xb0&N", 8, "a\xea\xb0\r\n"},            // or by a break
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const Copy copy = Swap(c.text, c.size);
        EXPECT_EQ(copy.text, c.expected);
        EXPECT_EQ(copy.whole, std::strlen(c.text) == std::strlen(c.expected) ? 1 : 0);
    }
}

TEST(SwapSymbolToNewline, AHelpTextOf4000BytesFillsTheBufferWithWholeCharacters) {
    std::string text;
    while (text.size() < 4000) text += "\xea\xb0\x80&N";  // a three-byte character and a break
    const Copy copy = Swap(text.c_str(), HELP_TEXT_SIZE);
    EXPECT_EQ(copy.whole, 0);
    ASSERT_LE(copy.text.size(), static_cast<size_t>(HELP_TEXT_SIZE - 1));
    EXPECT_GT(copy.text.size(), static_cast<size_t>(HELP_TEXT_SIZE - 6)) << "nearly full";
    // Units of five bytes: a character and a break; the cut leaves whole units or a character.
    const size_t rest = copy.text.size() % 5;
    EXPECT_TRUE(rest == 0 || rest == 3) << rest;
    EXPECT_EQ(copy.text.compare(0, 5, "\xea\xb0\x80\r\n"), 0);
}

}  // namespace
