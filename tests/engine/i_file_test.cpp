/*
 * Exercises the engine's file and resource layer inside a fresh temporary tree, where documents
 * live under home/Documents and bundle resources under app. Handles from FILE_Open carry small
 * negative error codes, and the readers, size query and writers are checked to degrade to zero or
 * failure on those codes. Resource loads into the heap or the engine pool report failure through
 * distinct codes and leave the caller's outputs untouched. Installing resources into Documents,
 * localised lookup by preferred language, and whole-file replacement are each checked against the
 * bytes left on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/i_file.h"
#include "engine/i_mem.h"
#include "host/host_device.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "platform/RZ_fs.h"
#include "platform/RZ_kernel.h"
#include "support/lzma_container.h"
#include "support/temp_dir.h"

namespace {

class EngineFile : public ::testing::Test {
protected:
    // Paths must be set before any file call resolves a name, and the device profile is reset so a
    // language chosen by an earlier test cannot leak into this one.
    void SetUp() override {
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/app"));
        host::device_profile_reset();
    }
    void TearDown() override { host::paths_reset(); }
    // Writes straight into the Documents folder that FILE_Open resolves bare names against.
    void put_doc(const std::string& name, const std::string& bytes) const { tmp.write("home/Documents/" + name, bytes); }
    // FILE_Open reports failure as a code from -999 to -1, for example -2 for a missing file, and
    // any other value is a usable handle.
    static bool is_error(intptr_t h) { return h >= -999 && h <= -1; }

    // Gtest builds a new fixture for each test, so every test starts from an empty temporary tree.
    testsupport::TempDir tmp;
};

TEST_F(EngineFile, LittleEndianReadersAndShortReads) {
    put_doc("le.dat", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\xAA\xBB", 11));
    intptr_t h = FILE_Open("le.dat", 1, 1);
    ASSERT_FALSE(is_error(h));
    EXPECT_EQ(FILE_ReadUint8(h), 0x01u);
    // The three bytes 02 03 04 are assembled low byte first, giving 0x040302.
    EXPECT_EQ(FILE_ReadUint24(h), 0x040302u);
    EXPECT_EQ(FILE_ReadUint32(h), 0x08070605u);
    EXPECT_EQ(FILE_ReadUint32(h), 0x00BBAA09u);  // one byte missing: counts as 0
    EXPECT_EQ(FILE_ReadUint24(h), 0u);           // at the end
    EXPECT_EQ(FILE_ReadUint8(h), 0u);
    EXPECT_EQ(FILE_Close(h), 0);
    // -2 is the code a missing file produces, so it stands for any failed open.
    EXPECT_EQ(FILE_ReadUint32(-2), 0u);  // a failed open's code reads as 0
}

TEST_F(EngineFile, OpenErrorsPrintTheirLine) {
    std::string line;
    host::log_capture(&line);
    intptr_t h = FILE_Open("missing.dat", 1, 1);
    host::log_capture(nullptr);
    EXPECT_EQ(h, -2);
    // rfind at position 0 only matches at the start, so this checks the log line's prefix.
    EXPECT_EQ(line.rfind("file: -2 0x", 0), 0u) << line;
    EXPECT_NE(line.find(" / missing.dat\n"), std::string::npos) << line;

    line.clear();
    host::log_capture(&line);
    // Opened with mode 4, a missing file is created and nothing is logged.
    h = FILE_Open("new.dat", 4, 1);
    host::log_capture(nullptr);
    EXPECT_EQ(line, "");
    EXPECT_FALSE(is_error(h));
    FILE_Close(h);
    EXPECT_TRUE(FILE_IsExist("new.dat"));
    EXPECT_FALSE(FILE_IsExist("missing.dat"));
}

TEST_F(EngineFile, WriteAllSizeAndSeek) {
    intptr_t h = FILE_Open("w.dat", 8, 1);
    ASSERT_FALSE(is_error(h));
    EXPECT_EQ(FILE_WriteAll(h, "abcdefgh", 0), 0);  // nothing to write counts as a failed write
    EXPECT_EQ(FILE_WriteAll(h, "abcdefgh", 8), 1);
    // With origin 0 the seek is absolute and returns the new position.
    EXPECT_EQ(FILE_Seek(h, 3, 0), 3);
    EXPECT_EQ(FILE_GetSizeFromHandle(h), 8u);
    EXPECT_EQ(FILE_Seek(h, 0, 1), 3);  // position kept
    // Overwrites bytes 3 and 4 in place, turning abcdefgh into abcXYfgh.
    EXPECT_EQ(FILE_Write(h, "XY", 2), 2);
    FILE_Close(h);
    EXPECT_EQ(tmp.read("home/Documents/w.dat"), "abcXYfgh");
    EXPECT_EQ(FILE_GetSizeFromHandle(-2), 0u);
    // Handle 0 is treated like an error code and also reports size 0.
    EXPECT_EQ(FILE_GetSizeFromHandle(0), 0u);
}

TEST_F(EngineFile, WriteAllFailsOnAFullDevice) {
    // On Linux /dev/full opens normally but every write to it fails with ENOSPC.
    intptr_t h = FILE_Open("/dev/full", 4, 1);
    ASSERT_FALSE(is_error(h));
    EXPECT_EQ(FILE_WriteAll(h, "abcd", 4), 0);
    FILE_Close(h);
}

TEST_F(EngineFile, ResourcesToHeap) {
    tmp.write("app/res.bin", std::string("\x00\x01\x02\xFF", 4));
    tmp.write("app/empty.bin", "");
    uint32_t size = 0;
    void* block = RES_LoadToHeap("res.bin", &size);
    // Load failures come back as the pointer value -1, so success is checked as a positive
    // address.
    ASSERT_GT(reinterpret_cast<intptr_t>(block), 0);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(block, "\x00\x01\x02\xFF", 4), 0);
    RZ_knlFree(block);
    block = RES_LoadToHeap("res.bin", nullptr);  // the size is optional
    EXPECT_GT(reinterpret_cast<intptr_t>(block), 0);
    RZ_knlFree(block);

    // A preset value shows that failed loads never write the size.
    size = 99;
    EXPECT_EQ(reinterpret_cast<intptr_t>(RES_LoadToHeap("missing.bin", &size)), -1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(RES_LoadToHeap(nullptr, &size)), -1);
    EXPECT_EQ(size, 99u);
    // An empty resource loads as an empty block of its own.
    block = RES_LoadToHeap("empty.bin", &size);
    ASSERT_GT(reinterpret_cast<intptr_t>(block), 0);
    EXPECT_EQ(size, 0u);
    RZ_knlFree(block);
}

// A resource cut short after its size was taken fails the load rather than hand out a block
// whose end the file never filled.
TEST_F(EngineFile, AResourceShorterThanItsSizeFailsToLoad) {
    tmp.write("app/res.bin", "abcdefgh");
    uint32_t size = 0;
    // The size is taken here while the file still holds 8 bytes.
    const intptr_t id = RZ_knlGetResourceID("res.bin", &size);
    ASSERT_GT(id, 0);
    EXPECT_EQ(size, 8u);
    tmp.write("app/res.bin", "abc");
    char buf[8] = {};
    // Asking for 8 bytes from a file now holding 3 makes the read fail with -18.
    EXPECT_EQ(RZ_knlGetResource(id, buf, static_cast<int32_t>(size)), -18);
}

// Installing copies a resource into Documents; an empty bundle file installs as an empty file,
// raw or behind its flag byte, and truncates what stood there before.
TEST_F(EngineFile, EmptyResourcesInstallAsEmptyFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t decompress;
        std::string installed;
    };
    // A leading zero byte with decompress set means stored data: the byte is stripped, so "\0abc"
    // installs as abc.
    const Case cases[] = {
        {"empty.dat", "", 0, ""},
        {"flag-only.dat", std::string(1, '\0'), 1, ""},
        {"stored.dat", std::string("\0abc", 4), 1, "abc"},
        {"raw.dat", "abc", 0, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.write(std::string("app/") + c.name, c.bytes);
        // Old contents prove the install truncates rather than writing over the start.
        put_doc(c.name, "left from an earlier start");
        EXPECT_TRUE(RES_MoveToFileEx(c.name, c.decompress));
        EXPECT_EQ(tmp.read(std::string("home/Documents/") + c.name), c.installed);
    }
    // Decompressing an empty resource has no flag byte to read.
    EXPECT_FALSE(RES_MoveToFileEx("empty.dat", 1));
}

TEST_F(EngineFile, ResourcesToPool) {
    tmp.write("app/res.bin", "pooled bytes");
    tmp.write("app/empty.bin", "");
    // Larger than the whole engine pool.
    tmp.write("app/huge.bin", "");
    // truncate extends the file sparsely to 17,000,000 bytes without writing them.
    ASSERT_EQ(truncate(tmp.file("app/huge.bin").c_str(), 17000000), 0);

    // Sentinel values show that each failing load leaves both outputs as they were.
    void* out = reinterpret_cast<void*>(0x55);
    uint32_t size = 7;
    EXPECT_EQ(RES_LoadToPool("missing.bin", &out, &size), -1);
    EXPECT_EQ(RES_LoadToPool("empty.bin", &out, &size), -2);  // a pool block is never empty
    EXPECT_EQ(RES_LoadToPool("huge.bin", &out, &size), -3);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x55));
    EXPECT_EQ(size, 7u);

    // Only the success path needs a working pool, so the three failure codes are checked before
    // the skip.
    if (!testsupport::PoolReady()) GTEST_SKIP() << "the engine pool hands out no blocks";
    ASSERT_EQ(RES_LoadToPool("res.bin", &out, &size), 0);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::memcmp(out, "pooled bytes", 12), 0);
    MEM_Free(out);
}

TEST_F(EngineFile, LocalisedResources) {
    tmp.write("app/English.lproj/text.dat", "english");
    tmp.write("app/ko.lproj/text.dat", "korean");
    // With ko preferred, the ko.lproj copy is chosen; with en, English.lproj.
    host::device_profile_mut().preferred_language = "ko";
    uint32_t size = 0;
    void* block = RES_LoadToHeap("text.dat", &size);
    ASSERT_GT(reinterpret_cast<intptr_t>(block), 0);
    EXPECT_EQ(std::string(static_cast<char*>(block), size), "korean");
    RZ_knlFree(block);
    host::device_profile_mut().preferred_language = "en";
    block = RES_LoadToHeap("text.dat", &size);
    ASSERT_GT(reinterpret_cast<intptr_t>(block), 0);
    EXPECT_EQ(std::string(static_cast<char*>(block), size), "english");
    RZ_knlFree(block);
    // Reset so later tests see the default language.
    host::device_profile_reset();
}

}  // namespace

namespace {

TEST_F(EngineFile, ReplaceWritesWholeFilesAndLeavesNoTemporary) {
    put_doc("settings.dat", "old contents");
    // The replacement goes through a .tmp file, which must be gone afterwards.
    EXPECT_TRUE(FILE_Replace("settings.dat", "new", 3));
    EXPECT_EQ(tmp.read("home/Documents/settings.dat"), "new");
    EXPECT_FALSE(FILE_IsExist("settings.dat.tmp"));
    // A null buffer is accepted when its length is 0 and yields an empty file.
    EXPECT_TRUE(FILE_Replace("empty.dat", nullptr, 0));
    EXPECT_EQ(tmp.read("home/Documents/empty.dat"), "");
    // A failed replacement leaves the old file whole.
    EXPECT_FALSE(FILE_Replace("missing/inner.dat", "x", 1));
    // A null name, a null buffer with a nonzero length and a negative length are each refused
    // before the old file is touched.
    EXPECT_FALSE(FILE_Replace(nullptr, "x", 1));
    EXPECT_FALSE(FILE_Replace("settings.dat", nullptr, 4));
    EXPECT_FALSE(FILE_Replace("settings.dat", "x", -1));
    EXPECT_EQ(tmp.read("home/Documents/settings.dat"), "new");
}

}  // namespace
