#include "host/host_defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/host_paths.h"
#include "host/host_plist.h"
#include "support/crash_point.h"
#include "support/temp_dir.h"

namespace {

class HostDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        host::defaults_reset();
        ASSERT_TRUE(host::paths_init(home.path()));
    }
    void TearDown() override {
        host::defaults_reset();
        host::paths_reset();
    }
    testsupport::TempDir home;
};

// Values kept through a synchronise are what the next start reads from the Library folder.
TEST_F(HostDefaults, SynchronisedValuesSurviveARestart) {
    host::defaults_set_string("did_value", "c2VjcmV0");
    host::defaults_set_integer("sessionConfigMaxNumber", 5);
    host::defaults_set_real("sessionConfigMaxTime", 86400.0);
    host::defaults_set_bool("downloadCheck", true);
    host::defaults_set("compareData", json_pack("{s:s, s:i}", "osversion", "6.1", "test_server", 0));
    host::defaults_set_string("gone", "x");
    host::defaults_remove("gone");
    ASSERT_TRUE(host::defaults_synchronize());
    EXPECT_EQ(host::defaults_file(), home.path() + "/Library/Preferences/UserDefaults.plist");

    host::defaults_reset();  // the next start
    EXPECT_EQ(host::defaults_string("did_value"), "c2VjcmV0");
    EXPECT_EQ(host::defaults_integer("sessionConfigMaxNumber"), 5);
    EXPECT_EQ(host::defaults_number("sessionConfigMaxTime"), 86400.0);
    EXPECT_TRUE(host::defaults_bool("downloadCheck"));
    EXPECT_FALSE(host::defaults_bool("agreement"));
    EXPECT_FALSE(host::defaults_string("gone"));
    EXPECT_FALSE(host::defaults_string("sessionConfigMaxNumber"));  // a number is not a text
    json_t* compare = host::defaults_object("compareData");
    EXPECT_STREQ(json_string_value(json_object_get(compare, "osversion")), "6.1");
    json_decref(compare);
}

// The file holds the device id and the hub's login cookie: only its owner reads it, also when
// an older file or a left-over temporary carried a wider mode.
TEST_F(HostDefaults, TheFileIsOwnerOnly) {
    home.write("Library/Preferences/UserDefaults.plist", "");
    home.write("Library/Preferences/UserDefaults.plist.tmp", "");
    ::chmod(host::defaults_file().c_str(), 0644);
    ::chmod((host::defaults_file() + ".tmp").c_str(), 0666);
    host::defaults_set_string("__hub2_auth__", "x");
    ASSERT_TRUE(host::defaults_synchronize());
    struct stat st;
    ASSERT_EQ(::stat(host::defaults_file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(host::defaults_file() + ".tmp"));
}

// Values not synchronised are lost with the process; a file that does not read starts empty.
TEST_F(HostDefaults, UnsyncedValuesAndBadFilesLeaveNothing) {
    host::defaults_set_bool("agreement", true);
    host::defaults_reset();
    EXPECT_FALSE(host::defaults_bool("agreement"));
    home.write("Library/Preferences/UserDefaults.plist", "<plist><dict><key>a</key>");
    host::defaults_reset();
    EXPECT_FALSE(host::defaults_object("a"));
    host::defaults_set_bool("agreement", true);
    EXPECT_TRUE(host::defaults_synchronize());
    host::defaults_reset();
    EXPECT_TRUE(host::defaults_bool("agreement"));
}

// Threads that write and synchronise at once leave a dictionary with every value they wrote.
TEST_F(HostDefaults, SafeFromAnyThread) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                host::defaults_set_integer(("k" + std::to_string(t) + "_" + std::to_string(i)).c_str(), i);
                if (i % 10 == 0) host::defaults_synchronize();
                (void)host::defaults_integer("k0_0");
            }
        });
    for (auto& t : threads) t.join();
    ASSERT_TRUE(host::defaults_synchronize());
    host::defaults_reset();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(host::defaults_integer(("k" + std::to_string(t) + "_49").c_str()), 49);
}

// Killed at any write or rename of a synchronise, the file holds the old values or the new ones.
TEST_F(HostDefaults, SynchroniseSurvivesAKillAtEveryPoint) {
    const std::string file = host::defaults_file();
    auto prepare = [&] {
        std::filesystem::remove(file + ".tmp");
        host::defaults_reset();
        host::defaults_set_string("did_value", "old");
        ASSERT_TRUE(host::defaults_synchronize());
    };
    auto check = [&](const std::string& label) {
        SCOPED_TRACE(label);
        host::defaults_reset();
        const auto did = host::defaults_string("did_value");
        ASSERT_TRUE(did);
        EXPECT_TRUE(*did == "old" || *did == "new") << *did;
        if (*did == "new") {
            EXPECT_TRUE(host::defaults_bool("downloadCheck"));
        }
    };
    const int points = testsupport::KillAtEveryPoint(
        prepare,
        [] {
            host::defaults_set_string("did_value", "new");
            host::defaults_set_bool("downloadCheck", true);
            host::defaults_synchronize();
        },
        check);
    EXPECT_GE(points, 2);
}

}  // namespace
