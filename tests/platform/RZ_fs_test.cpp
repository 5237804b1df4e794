/*
 * Exercises the file calls against a temporary home and bundle folder. Each test sets the host
 * paths first, writes fixture files straight into the temporary tree, then drives the open, read,
 * write, seek, attribute, folder and remove calls. It checks both their return codes and the bytes
 * left on disk. Files named to RZ_fsOpen land in home/Documents, so put_doc and doc touch the same
 * place the calls under test use. Handles are opaque integers that the tests only judge with
 * is_handle.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

#include "host/host_paths.h"
#include "platform/RZ_fs.h"
#include "support/temp_dir.h"

namespace {

class Fs : public ::testing::Test {
protected:
    // Paths must be set before any call, and TearDown resets them so no test sees another test's
    // folders.
    void SetUp() override { ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/app")); }
    void TearDown() override { host::paths_reset(); }
    std::string doc(const std::string& name) const { return tmp.read("home/Documents/" + name); }
    void put_doc(const std::string& name, const std::string& bytes) const { tmp.write("home/Documents/" + name, bytes); }
    // Treats positive values and values below -65536 as handles; error codes such as -2 and the
    // boundary -65536 itself fall outside, which HandlesThatAreNotOpenAreRefused relies on.
    static bool is_handle(intptr_t h) { return h < -65536 || h > 0; }

    testsupport::TempDir tmp;
};

TEST_F(Fs, OpenModes) {
    put_doc("f.dat", "0123456789");
    struct Case {
        int32_t mode;
        const char* write;
        const char* want_file;  // contents after writing
    } cases[] = {
        {RZ_FS_APPEND, "ab", "0123456789ab"},
        {RZ_FS_WRITE, "ab", "ab"},
        {RZ_FS_UPDATE, "ab", "ab23456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Rewritten each round because the previous mode changed it: append gives 0123456789ab,
        // write truncates to ab, update overwrites the first two bytes and keeps the rest.
        put_doc("f.dat", "0123456789");
        intptr_t h = RZ_fsOpen("f.dat", c.mode, 1);
        ASSERT_TRUE(is_handle(h));
        EXPECT_EQ(RZ_fsWrite(h, c.write, 2), 2);
        EXPECT_EQ(RZ_fsClose(h), 0);
        EXPECT_EQ(doc("f.dat"), c.want_file);
        // The same modes create a missing file empty.
        h = RZ_fsOpen("new.dat", c.mode, 1);
        ASSERT_TRUE(is_handle(h));
        // Seeking to the end returns the size, so 0 shows the new file was created empty.
        EXPECT_EQ(RZ_fsSeek(h, 0, 2), 0);
        EXPECT_EQ(RZ_fsClose(h), 0);
        // Removed so the next mode finds it missing again.
        EXPECT_EQ(RZ_fsRemove("new.dat", 1), 0);
    }
    // Read mode reads from the start and needs the file.
    put_doc("f.dat", "0123456789");
    intptr_t h = RZ_fsOpen("f.dat", RZ_FS_READ, 1);
    ASSERT_TRUE(is_handle(h));
    char buf[16] = {};
    EXPECT_EQ(RZ_fsRead(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf), "0123");
    // Only 6 of the 10 bytes remain after the first 4; a further read at the end returns 0, not an
    // error.
    EXPECT_EQ(RZ_fsRead(h, buf, 16), 6);
    EXPECT_EQ(RZ_fsRead(h, buf, 16), 0);
    EXPECT_EQ(RZ_fsClose(h), 0);
    EXPECT_EQ(RZ_fsOpen("missing.dat", RZ_FS_READ, 1), -2);
    // Update mode reads too.
    h = RZ_fsOpen("f.dat", RZ_FS_UPDATE, 1);
    EXPECT_EQ(RZ_fsRead(h, buf, 3), 3);
    EXPECT_EQ(RZ_fsClose(h), 0);
}

TEST_F(Fs, BadModesAccessAndNames) {
    // 0, 3, 5, 6, 7, 9, 16 and -1 are all refused with -9.
    for (int32_t mode : {0, 3, 5, 6, 7, 9, 16, -1}) EXPECT_EQ(RZ_fsOpen("f.dat", mode, 1), -9) << mode;
    // Every call meant to succeed passes 1 last; 0, 2, 5 and -1 there give -24 from open,
    // attribute, remove, mkdir and exist alike.
    for (int32_t mode : {1, 3, 4}) {
        EXPECT_EQ(RZ_fsOpen("f.dat", mode, 0), -24);
        EXPECT_EQ(RZ_fsOpenEx("f.dat", mode, 3, 2), -24);
    }
    RZ_FsFileInfo info;
    EXPECT_EQ(RZ_fsFileAttribute("f.dat", &info, 0), -24);
    EXPECT_EQ(RZ_fsRemove("f.dat", 2), -24);
    EXPECT_EQ(RZ_fsMkDir("d", 0), -24);
    EXPECT_EQ(RZ_fsIsExist("f.dat", -1), -24);
    EXPECT_EQ(RZ_fsIsExistEx("f.dat", 0, 5), -24);
    // No path: null name, area 4, a name outside ASCII.
    EXPECT_EQ(RZ_fsOpen(nullptr, RZ_FS_WRITE, 1), -2);
    EXPECT_EQ(RZ_fsOpenEx("f.dat", RZ_FS_WRITE, 4, 1), -2);
    EXPECT_EQ(RZ_fsOpen("caf\xc3\xa9.dat", RZ_FS_WRITE, 1), -2);
    // The name that open refuses with -2 reads as not existing, -12, rather than as a separate
    // error.
    EXPECT_EQ(RZ_fsIsExist("caf\xc3\xa9.dat", 1), -12);
    // A folder is not a file.
    tmp.write("home/Documents/dir/x", "");
    EXPECT_EQ(RZ_fsOpen("dir", RZ_FS_READ, 1), -2);
}

TEST_F(Fs, HandlesThatAreNotOpenAreRefused) {
    char buf[4];
    // 0, -2 and -65536 fail is_handle and 12345 was never returned by an open, yet all four get -2
    // from every call.
    for (intptr_t h : {intptr_t{0}, intptr_t{-2}, intptr_t{-65536}, intptr_t{12345}}) {
        EXPECT_EQ(RZ_fsClose(h), -2);
        EXPECT_EQ(RZ_fsRead(h, buf, 4), -2);
        EXPECT_EQ(RZ_fsWrite(h, buf, 4), -2);
        EXPECT_EQ(RZ_fsSeek(h, 0, 0), -2);
    }
    intptr_t h = RZ_fsOpen("f.dat", RZ_FS_WRITE, 1);
    ASSERT_EQ(RZ_fsClose(h), 0);
    EXPECT_EQ(RZ_fsClose(h), -2);  // closed once only
}

TEST_F(Fs, WrongDirectionIsAnErrorNotACount) {
    put_doc("f.dat", "abc");
    char buf[4] = "xyz";
    intptr_t r = RZ_fsOpen("f.dat", RZ_FS_READ, 1);
    // Writing through a read handle and reading through an append handle must both give a negative
    // result, and the file must stay unchanged.
    EXPECT_LT(RZ_fsWrite(r, buf, 3), 0);
    RZ_fsClose(r);
    intptr_t w = RZ_fsOpen("f.dat", RZ_FS_APPEND, 1);
    EXPECT_LT(RZ_fsRead(w, buf, 3), 0);
    RZ_fsClose(w);
    EXPECT_EQ(doc("f.dat"), "abc");
}

// The cases run in order on one handle, and each reads a byte after seeking, so each relative seek
// starts one past the previous result. Whence 2 counts the offset back from the end: 10 - 4 = 6.
TEST_F(Fs, Seek) {
    put_doc("f.dat", "0123456789");
    intptr_t h = RZ_fsOpen("f.dat", RZ_FS_READ, 1);
    ASSERT_TRUE(is_handle(h));
    struct Case {
        int32_t offset, whence, want, next_byte;
    } cases[] = {
        {3, 0, 3, '3'},   // from the start
        {2, 1, 6, '6'},   // +2 from 4 (one byte read after the last seek)
        {-3, 1, 4, '4'},  // back 3 from 7
        {4, 2, 6, '6'},   // 4 before the end
        {0, 2, 10, -1},   // the end
        {-5, 0, -5, '0'}, // below 0: returned, not moved (still at 10 after the read of nothing)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(RZ_fsSeek(h, c.offset, c.whence), c.want);
        char b = 0;
        int32_t n = RZ_fsRead(h, &b, 1);
        if (c.want >= 0 && c.next_byte >= 0) {
            ASSERT_EQ(n, 1);
            EXPECT_EQ(b, c.next_byte);
        }
    }
    EXPECT_EQ(RZ_fsSeek(h, 0, 1), 10);  // the negative seek did not move
    // From the end, 10 - 11 = -1 is returned and, as with the -5 case, the position does not move.
    EXPECT_EQ(RZ_fsSeek(h, 11, 2), -1);
    EXPECT_EQ(RZ_fsSeek(h, 0, 3), -9);
    EXPECT_EQ(RZ_fsSeek(h, 0, -1), -9);
    RZ_fsClose(h);
}

TEST_F(Fs, AttributesExistMkdirRemove) {
    put_doc("f.dat", "12345");
    RZ_FsFileInfo info;
    // Filling info with 0xAB first shows each checked field is written by the call rather than
    // left over.
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(RZ_fsFileAttribute("f.dat", &info, 1), 0);
    EXPECT_EQ(info.flags, 0x30u);
    EXPECT_EQ(info.size, 5u);
    EXPECT_LE(info.createTime, static_cast<uint64_t>(std::time(nullptr)));
    EXPECT_EQ(RZ_fsFileAttribute("missing", &info, 1), -3);
    EXPECT_EQ(RZ_fsFileAttribute("f.dat", nullptr, 1), -1);

    EXPECT_EQ(RZ_fsMkDir("sub", 1), 0);
    EXPECT_EQ(RZ_fsMkDir("sub", 1), -1);         // exists already
    EXPECT_EQ(RZ_fsMkDir("a/b", 1), -1);         // no intermediate folders
    EXPECT_EQ(RZ_fsMkDir(nullptr, 1), -3);
    ASSERT_EQ(RZ_fsFileAttribute("sub", &info, 1), 0);
    // Folders and files differ here only in bit 0 of flags, 0x31 against 0x30.
    EXPECT_EQ(info.flags, 0x31u);
    EXPECT_EQ(RZ_fsMkDirEx((tmp.path() + "/abs").c_str(), 4, 1), 0);  // absolute: any area
    EXPECT_EQ(RZ_fsIsExistEx((tmp.path() + "/abs").c_str(), 0, 1), 0);
    EXPECT_EQ(RZ_fsMkDirEx("t", 3, 1), 0);
    EXPECT_EQ(RZ_fsIsExistEx("t", 3, 1), 0);

    EXPECT_EQ(RZ_fsIsExist("f.dat", 1), 0);
    EXPECT_EQ(RZ_fsIsExist("sub", 1), 0);
    EXPECT_EQ(RZ_fsIsExist("missing", 1), -12);
    // A second remove of the same name gives -12, the same code as a failed exist check.
    EXPECT_EQ(RZ_fsRemove("f.dat", 1), 0);
    EXPECT_EQ(RZ_fsRemove("f.dat", 1), -12);
    EXPECT_EQ(RZ_fsIsExist("f.dat", 1), -12);
    EXPECT_EQ(RZ_fsRemove("sub", 1), 0);
}

// Area 1 is the bundle: reads work there, but every writing mode and remove are refused and the
// bundled file is left as it was. Area 3 reads home/tmp, and area 0 writes in home.
TEST_F(Fs, AreasAndTheReadOnlyBundle) {
    tmp.write("app/game.dat", "bundled");
    tmp.write("home/tmp/t.dat", "temp");
    char buf[16] = {};
    intptr_t h = RZ_fsOpenEx("game.dat", RZ_FS_READ, 1, 1);
    ASSERT_TRUE(is_handle(h));
    EXPECT_EQ(RZ_fsRead(h, buf, 16), 7);
    RZ_fsClose(h);
    for (int32_t mode : {RZ_FS_APPEND, RZ_FS_WRITE, RZ_FS_UPDATE}) EXPECT_EQ(RZ_fsOpenEx("game.dat", mode, 1, 1), -2);
    EXPECT_EQ(RZ_fsRemoveEx("game.dat", 1, 1), -12);
    EXPECT_EQ(tmp.read("app/game.dat"), "bundled");

    h = RZ_fsOpenEx("t.dat", RZ_FS_READ, 3, 1);
    ASSERT_TRUE(is_handle(h));
    EXPECT_EQ(RZ_fsRead(h, buf, 16), 4);
    RZ_fsClose(h);
    h = RZ_fsOpenEx("h.dat", RZ_FS_WRITE, 0, 1);
    ASSERT_TRUE(is_handle(h));
    RZ_fsClose(h);
    EXPECT_EQ(RZ_fsIsExistEx("h.dat", 0, 1), 0);
    // An absolute name is used as it is in every area.
    std::string abs = tmp.file("abs.dat");
    h = RZ_fsOpenEx(abs.c_str(), RZ_FS_WRITE, 1, 1);
    ASSERT_TRUE(is_handle(h));
    EXPECT_EQ(RZ_fsWrite(h, "xy", 2), 2);
    RZ_fsClose(h);
    EXPECT_EQ(tmp.read("abs.dat"), "xy");
}

TEST_F(Fs, ShortAndFailedWritesAreReported) {
    // A full device takes nothing.
    intptr_t h = RZ_fsOpenEx("/dev/full", RZ_FS_WRITE, 2, 1);
    ASSERT_TRUE(is_handle(h));
    // /dev/full accepts the open but fails every write for lack of space, so the call reports -1
    // rather than a count.
    EXPECT_EQ(RZ_fsWrite(h, "abcd", 4), -1);
    RZ_fsClose(h);

    // A file size limit lets part of a write through.
    h = RZ_fsOpen("big.dat", RZ_FS_WRITE, 1);
    ASSERT_TRUE(is_handle(h));
    std::string data(8192, 'q');
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so going over the limit fails the write instead of ending the test
    // process.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    lim.rlim_cur = 5000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    // The first write is cut at the 5000-byte limit and reports the bytes written; the second
    // starts at the limit and gets -1.
    int32_t first = RZ_fsWrite(h, data.data(), 8192);
    int32_t second = RZ_fsWrite(h, data.data(), 100);
    // The old limit and handler are restored before any check, so a failed expectation cannot
    // leave them in force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(first, 5000);
    EXPECT_EQ(second, -1);
    RZ_fsClose(h);
    EXPECT_EQ(doc("big.dat").size(), 5000u);
}

}  // namespace
