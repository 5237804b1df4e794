#include "host/host_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/temp_dir.h"

namespace {

class HostFile : public ::testing::Test {
protected:
    void TearDown() override { host::file_fail_folder_sync_for_test(false); }
    testsupport::TempDir tmp;
};

// A folder that cannot be forced to disk after the rename fails the call: the new file stands
// (the rename was made) and nothing is left under a temporary name, but the caller hears that
// a power cut could still undo it. With the folder synced, the same calls succeed.
TEST_F(HostFile, AFailedFolderSyncFailsTheReplaceAndKeepsTheNewFile) {
    struct Case {
        const char* name;
        std::function<bool(const std::string& path)> call;
    };
    const Case cases[] = {
        {"replace", [](const std::string& path) { return host::file_replace(path, "new", 3); }},
        {"rename",
         [this](const std::string& path) {
             tmp.write("staged.dat", "new");
             return host::file_rename(tmp.file("staged.dat"), path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp.file("save.dat");
        for (const bool fail : {true, false}) {
            tmp.write("save.dat", "old");
            host::file_fail_folder_sync_for_test(fail);
            EXPECT_EQ(c.call(path), !fail);
            EXPECT_EQ(tmp.read("save.dat"), "new");
            EXPECT_NE(::access(tmp.file("save.dat.tmp").c_str(), F_OK), 0);
            EXPECT_NE(::access(tmp.file("staged.dat").c_str(), F_OK), 0);
        }
    }
}

// A replace that fails before the rename leaves the old file whole and no temporary file.
TEST_F(HostFile, AFailedRenameLeavesTheOldFile) {
    tmp.write("dir/inner.dat", "x");  // a folder where the file should go
    EXPECT_FALSE(host::file_replace(tmp.file("dir"), "new", 3));
    EXPECT_EQ(tmp.read("dir/inner.dat"), "x");
    EXPECT_NE(::access(tmp.file("dir.tmp").c_str(), F_OK), 0);
    EXPECT_FALSE(host::file_rename(tmp.file("missing.dat"), tmp.file("save.dat")));
}

// A private replace leaves a file only its owner may read, whatever the umask, the old file's
// mode or a temporary left by a crash, and never lets the bytes stand in a readable temporary.
TEST_F(HostFile, APrivateReplaceIsOwnerOnly) {
    const mode_t old_mask = ::umask(0);
    tmp.write("push.dat", "old");
    ASSERT_EQ(::chmod(tmp.file("push.dat").c_str(), 0666), 0);
    tmp.write("push.dat.tmp", "left by a crash");
    ASSERT_EQ(::chmod(tmp.file("push.dat.tmp").c_str(), 0666), 0);
    EXPECT_TRUE(host::file_replace_private(tmp.file("push.dat"), "new", 3));
    ::umask(old_mask);
    struct stat st;
    ASSERT_EQ(::stat(tmp.file("push.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(tmp.read("push.dat"), "new");
    EXPECT_NE(::access(tmp.file("push.dat.tmp").c_str(), F_OK), 0);
    // A failure before the rename keeps the old file.
    tmp.write("dir/inner.dat", "x");
    EXPECT_FALSE(host::file_replace_private(tmp.file("dir"), "new", 3));
    EXPECT_EQ(tmp.read("dir/inner.dat"), "x");
}

}  // namespace
