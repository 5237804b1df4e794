// velmar's start: a device profile outside its bounds stops the program with a non-zero status
// and a message naming the key and the file, before any display is opened.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/map_writer.h"
#include "support/temp_dir.h"

namespace {

std::string Velmar() {
    const char* build = std::getenv("VELMAR_BUILD_DIR");
    return std::string(build != nullptr ? build : ".") + "/velmar";
}

TEST(VelmarStart, BadDeviceProfileStopsBeforeAnyDisplay) {
    testsupport::TempDir dir;
    dir.write("home/device.ini", "screen_width = 46341\nscale = 46341\n");
    dir.write("bundle/.keep", "");
    // --window insists on a window: had the profile been taken, the display would be tried (and
    // fail without one, with a message of its own).
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + Velmar() + "' --home '" + dir.file("home") +
                                "' --bundle '" + dir.file("bundle") + "' --window --frames 1 > '" + dir.file("out.txt") +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << dir.read("out.txt");
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(dir.read("out.txt"),
              "velmar: bad device profile: " + dir.file("home") + "/device.ini: screen_width = 46341 is outside 1 to 4096\n");
}

// Two runs of one script on the virtual clock draw the same frames: the monsters of the field
// wander by the same random numbers.
TEST(VelmarStart, RunsOnTheVirtualClockRepeatThemselves) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    const char* build = std::getenv("VELMAR_BUILD_DIR");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(build, nullptr);
    testsupport::TempDir dir;
    std::string frames[2];
    for (int run = 0; run < 2; ++run) {
        const std::string name = "run" + std::to_string(run);
        // Leaks at exit are not what this run looks for (a sanitized build reports some of the
        // system's GL libraries' own).
        const std::string command = "env ASAN_OPTIONS=detect_leaks=0 '" + Velmar() + "' --home '" + dir.file(name) + "' --bundle '" +
                                    std::string(build) + "/bundle' --headless --virtual-clock --script '" +
                                    std::string(source) + "/tests/scripts/field_wolves.txt' --frames 400 --dump '" +
                                    dir.file(name + "/frames") + "' --dump-every 400 > '" + dir.file(name + ".txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << dir.read(name + ".txt");
        ASSERT_EQ(WEXITSTATUS(status), 0) << dir.read(name + ".txt");
        frames[run] = dir.read(name + "/frames/frame00400.png");
        ASSERT_FALSE(frames[run].empty());
    }
    EXPECT_TRUE(frames[0] == frames[1]);
}

}  // namespace

// Damaged bundle files and missing system fonts: velmar stops with status 1 and one line on
// standard error naming the file, instead of a black screen or blank text and status 0.
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same bytes with one bit changed.
std::string Flipped(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    return bytes;
}

std::string Noise(size_t size) {
    std::string bytes(size, '\0');
    uint32_t seed = 76;
    for (char& b : bytes) b = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    return bytes;
}

TEST(VelmarStart, DamagedBundleFilesAndMissingFontsStopTheRun) {
    const char* build = std::getenv("VELMAR_BUILD_DIR");
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(build, nullptr);
    ASSERT_NE(source, nullptr);
    const std::string sample = std::string(build) + "/bundle";
    // A whole map.dat whose town, where a new game starts, holds no map: the start takes it, and
    // select on the title enters the game.
    const testsupport::Bytes no_town =
        testsupport::MapFile(testsupport::MapDirectory({{}, testsupport::MapRecord(6, 5).Build()}));
    const std::string enter = "--script '" + std::string(source) + "/tests/scripts/town_walk.txt' --frames 120";
    const std::string frames = "--frames 60";
    const std::string map = ReadFile(sample + "/map.dat"), font = ReadFile(sample + "/font.fnt");
    ASSERT_GT(map.size(), 64u);
    ASSERT_GT(font.size(), 64u);
    constexpr const char* kMissing = "\x01missing";  // a file taken out of the bundle
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // replaced in the bundle's copy
        std::string env;                                         // put before the command
        std::string args;
        int status;
        std::vector<std::string> words;  // on standard error
    } rows[] = {
        {"map.dat missing", {{"map.dat", kMissing}}, "", frames, 1, {"velmar: map.dat: the file is missing\n"}},
        {"map.dat truncated", {{"map.dat", map.substr(0, map.size() / 2)}}, "", frames, 1, {"velmar: map.dat: the file is damaged\n"}},
        {"map.dat random", {{"map.dat", Noise(map.size())}}, "", frames, 1, {"velmar: map.dat: the file is damaged\n"}},
        {"map.dat bit-flipped", {{"map.dat", Flipped(map, 40)}}, "", frames, 1, {"velmar: map.dat: the file is damaged\n"}},
        {"font.fnt missing", {{"font.fnt", kMissing}}, "", frames, 1, {"velmar: font.fnt: the file is missing\n"}},
        {"font.fnt damaged", {{"font.fnt", font.substr(0, font.size() - 1)}}, "", frames, 1, {"velmar: font.fnt: the file is damaged\n"}},
        {"game.dat and font.fnt damaged",
         {{"game.dat", Noise(300)}, {"font.fnt", font + "x"}}, "", frames, 1, {"velmar: font.fnt: the file is damaged\n"}},
        {"no system fonts", {}, "VELMAR_TEST_FONT_DIR=/nonexistent", frames, 1,
         {"velmar: no usable font for text: cannot open /nonexistent/liberation2/LiberationSans-Regular.ttf",
          "(package fonts-liberation2)", "(package fonts-wqy-microhei)"}},
        {"map.dat without the town, entering the game", {{"map.dat", std::string(no_town.begin(), no_town.end())}}, "",
         enter, 1, {"velmar: map.dat: map 0 could not be loaded\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::TempDir dir;
        std::filesystem::copy(sample, dir.file("bundle"), std::filesystem::copy_options::recursive);
        for (const auto& [name, bytes] : row.files) {
            std::filesystem::remove(dir.file("bundle/" + name));
            if (bytes != kMissing) dir.write("bundle/" + name, bytes);
        }
        const std::string command = "env ASAN_OPTIONS=detect_leaks=0 " + row.env + " '" + Velmar() + "' --home '" +
                                    dir.file("home") + "' --bundle '" + dir.file("bundle") +
                                    "' --headless --virtual-clock " + row.args + " > '" + dir.file("out.txt") + "' 2> '" +
                                    dir.file("err.txt") + "'";
        const int status = std::system(command.c_str());
        const std::string err = dir.read("err.txt");
        ASSERT_TRUE(WIFEXITED(status)) << err;
        EXPECT_EQ(WEXITSTATUS(status), row.status) << err;
        for (const std::string& words : row.words) EXPECT_NE(err.find(words), std::string::npos) << err;
        // The failing file is the one named: no other bundle file is reported.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
