// velmar's start: a device profile outside its bounds stops the program with a non-zero status
// and a message naming the key and the file, before any display is opened.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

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
