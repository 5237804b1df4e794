// The log: a file started afresh at each open (its folder made), standard error only when
// echoing, a capture for tests, and text made safe for a message line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/host_log.h"
#include "support/temp_dir.h"

namespace {

class Log : public ::testing::Test {
protected:
    void TearDown() override {
        host::log_close();
        host::log_set_echo(false);
        host::log_capture(nullptr);
    }
    testsupport::TempDir dir;
};

TEST_F(Log, EachOpenStartsTheFileAfreshAndEchoesOnlyWhenAsked) {
    const std::string path = dir.file("Library/Logs/velmar.log");
    dir.write("Library/Logs/velmar.log", "an earlier run\n");
    ASSERT_TRUE(host::log_open(path));
    testing::internal::CaptureStderr();
    host::log_write("quiet\n", 6);
    host::log_set_echo(true);
    host::log_write("loud\n", 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud\n");
    EXPECT_EQ(dir.read("Library/Logs/velmar.log"), "quiet\nloud\n");  // flushed at each line

    // A fresh home: the folder is made.
    host::log_set_echo(false);
    ASSERT_TRUE(host::log_open(dir.file("other/Library/Logs/velmar.log")));
    host::log_write("x\n", 2);
    EXPECT_EQ(dir.read("other/Library/Logs/velmar.log"), "x\n");
    EXPECT_EQ(dir.read("Library/Logs/velmar.log"), "quiet\nloud\n");

    // A log that cannot be made says why and leaves the open one in place.
    dir.write("file", "");
    std::string error;
    EXPECT_FALSE(host::log_open(dir.file("file/Logs/velmar.log"), &error));
    EXPECT_NE(error.find(dir.file("file/Logs")), std::string::npos) << error;
    host::log_write("y\n", 2);
    EXPECT_EQ(dir.read("other/Library/Logs/velmar.log"), "x\ny\n");
}

TEST_F(Log, CaptureSeesEveryText) {
    std::string seen;
    host::log_capture(&seen);
    host::log_write("one\n", 4);
    host::log_write("two", 3);
    host::log_capture(nullptr);
    host::log_write("three\n", 6);
    EXPECT_EQ(seen, "one\ntwo\n");
}

// A record without its line end is ended, so that it cannot run into the next one.
TEST_F(Log, EveryRecordEndsItsLine) {
    const std::string path = dir.file("velmar.log");
    ASSERT_TRUE(host::log_open(path));
    std::string seen;
    host::log_capture(&seen);
    testing::internal::CaptureStderr();
    host::log_set_echo(true);
    for (const char* record : {"error:2000", "SAVE_SaveDataAsNameAndKey failed", "ended\n", "two\nlines"})
        host::log_write(record, std::strlen(record));
    const std::string expected = "error:2000\nSAVE_SaveDataAsNameAndKey failed\nended\ntwo\nlines\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(dir.read("velmar.log"), expected);
    EXPECT_EQ(seen, expected);
}

TEST(LogPrintable, ControlsAndBrokenUtf8AreWrittenOut) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"plain text ~", "plain text ~"},
        {"tab\there\n", "tab\\x09here\\x0a"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"\xea\xb0\x80 and \xc3\xa9", "\xea\xb0\x80 and \xc3\xa9"},   // UTF-8 passes
        {"\xff\xfe", "\\xff\\xfe"},                                   // never UTF-8
        {"cut \xea\xb0", "cut \\xea\\xb0"},                           // a sequence cut short
        {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},      // overlong, surrogate
        {"\xc2\x85", "\\xc2\\x85"},                                   // a C1 control
    };
    for (const auto& c : cases) EXPECT_EQ(host::log_printable(c.text), c.shown) << c.shown;
    EXPECT_EQ(host::log_printable(std::string("a\0b", 3)), "a\\x00b");
}

// A code point that prints nothing would make a name read as another: each of its bytes is
// written out. Marks that combine with a letter, and spaces that show as such, pass.
TEST(LogPrintable, CodePointsThatPrintNothingAreWrittenOut) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"\xe2\x80\x8bshop_port", "\\xe2\\x80\\x8bshop_port"},         // U+200B zero-width space
        {"a\xe2\x80\x8d\xe2\x80\x8f" "b", "a\\xe2\\x80\\x8d\\xe2\\x80\\x8fb"},  // U+200D joiner, U+200F mark
        {"\xef\xbb\xbfkey", "\\xef\\xbb\\xbfkey"},                     // U+FEFF byte order mark
        {"in\xc2\xadvisible", "in\\xc2\\xadvisible"},                   // U+00AD soft hyphen
        {"one\xe2\x80\xa8two\xe2\x80\xa9", "one\\xe2\\x80\\xa8two\\xe2\\x80\\xa9"},  // U+2028, U+2029
        {"\xe2\x80\xae" "evil", "\\xe2\\x80\\xaeevil"},                   // U+202E right-to-left override
        {"\xe2\x81\xa0\xe2\x81\xa4", "\\xe2\\x81\\xa0\\xe2\\x81\\xa4"},  // U+2060 word joiner, U+2064
        {"\xd8\x9c \xf3\xa0\x80\x81", "\\xd8\\x9c \\xf3\\xa0\\x80\\x81"},  // U+061C, U+E0001 (a tag)
        {"e\xcc\x81 \xc2\xa0 \xe2\x80\x8a \xe2\x80\x90",
         "e\xcc\x81 \xc2\xa0 \xe2\x80\x8a \xe2\x80\x90"},  // a combining accent, spaces, a hyphen
    };
    for (const auto& c : cases) EXPECT_EQ(host::log_printable(c.text), c.shown) << c.shown;
}

}  // namespace
