// The install at start: the INSTALLBASE walk over the sample bundle, the pack i_pack.dat and its
// complete flag, copied files with their trailer, names from data that try to leave Documents,
// and pack files that lie about their entries.
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_lzma.h"
#include "engine/i_memorytext.h"
#include "gamedata_fixture.h"
#include "support/crash_point.h"

namespace i_gameloader_test {

using namespace gamedata;

namespace {

// The data of a bundle file as the installer writes it when it decompresses.
std::string unwrapped(const std::string& file) {
    if (file.empty() || file[0] != 1) return file.substr(1);
    void* out = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(LZMA_Decode(file.data() + 1, static_cast<uint32_t>(file.size() - 1), &out, &size), 1);
    std::string data(static_cast<char*>(out), size);
    MEM_Free(out);
    return data;
}

std::string trailer(uint32_t length) {
    std::string t(8, '\0');
    for (int i = 0; i < 4; ++i) t[i] = static_cast<char>(length >> (8 * i));
    t[5] = '\xFF';
    t[7] = '\xFF';
    return t;
}

class Install : public GameDataTest {
protected:
    // Tables, texts and the loader's message block, as the init state has them before the install.
    void load_data() {
        ASSERT_TRUE(EXCELDATA_Create());
        ASSERT_TRUE(GMAELOADER_LanguageSetting());
        GAMELOADER_pText = static_cast<char*>(MEM_Malloc(GAMELOADER_TEXT_SIZE));
        ASSERT_NE(GAMELOADER_pText, nullptr);
        GAMELOADER_pText[0] = '\0';
    }
    std::string bundle_file(const std::string& name) const { return read_file(sample_bundle() + "/" + name); }
    std::string message() const { return GAMELOADER_pText; }
};

TEST_F(Install, WalksTheSampleInstallTable) {
    load_data();
    ASSERT_TRUE(GAMELOADER_ProcessInstall()) << message();

    // Copied files: the data (decoded, or without its flag byte) and the trailer.
    const std::string tile = unwrapped(bundle_file("i_tile.dat"));
    EXPECT_EQ(read_doc("i_tile.dat"), tile + trailer(static_cast<uint32_t>(tile.size())));
    const std::string feature = bundle_file("i_mapfeature.dat");
    ASSERT_EQ(feature[0], 0);  // stored plain: the flag byte is dropped
    EXPECT_EQ(read_doc("i_mapfeature.dat"), feature.substr(1) + trailer(static_cast<uint32_t>(feature.size() - 1)));
    EXPECT_FALSE(std::filesystem::exists(doc_path("filetext.dat")));
    EXPECT_FALSE(std::filesystem::exists(doc_path("i_sprite0.dat")));  // packed, not copied

    // The pack: complete, 10 entries in install order, each the file's data.
    const std::string pack = read_doc("i_pack.dat");
    ASSERT_GE(pack.size(), 43u);
    EXPECT_EQ(pack[0], 1);
    EXPECT_EQ(get_le(pack, 1, 2), 10u);
    std::string expected_entries;
    for (int p = 0; p < 10; ++p) {
        SCOPED_TRACE(p);
        const std::string name = "i_sprite" + std::to_string(p) + ".dat";
        const std::string data = p == 9 ? bundle_file(name) : unwrapped(bundle_file(name));  // pack 9 is raw
        EXPECT_EQ(get_le(pack, 3 + 4 * p, 4), 43u + expected_entries.size());
        expected_entries += data;
        // The loaded pack hands out the same bytes.
        const uint32_t at = FILEPACK_SeekFromMemory(p, 0, 0);
        ASSERT_LE(at + data.size(), FILEPACK_nSize);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(FILEPACK_pMem) + at, data.size()), data);
        EXPECT_EQ(FILEPACK_SeekFromMemory(p, 5, 0), at + 5);
    }
    EXPECT_EQ(pack.substr(43), expected_entries);
    EXPECT_EQ(FILEPACK_bInstalled, 1);
    EXPECT_EQ(FILEPACK_nCount, 10);
    EXPECT_EQ(FILEPACK_nSize, pack.size());
    EXPECT_EQ(FILEPACK_hFile, -1);
    EXPECT_EQ(std::memcmp(FILEPACK_pMem, pack.data(), pack.size()), 0);

    // Raw positions, and entries outside the pack, start at 0.
    EXPECT_EQ(FILEPACK_SeekFromMemory(3, 1234, 1), 1234u);
    EXPECT_EQ(FILEPACK_SeekFromMemory(10, 7, 0), 7u);
    EXPECT_EQ(FILEPACK_SeekFromMemory(-1, 7, 0), 7u);

    // A second start rebuilds everything the same way.
    ASSERT_TRUE(GAMELOADER_ProcessInstall());
    EXPECT_EQ(read_doc("i_pack.dat"), pack);
    EXPECT_EQ(read_doc("i_tile.dat"), tile + trailer(static_cast<uint32_t>(tile.size())));

    FILEPACK_Destroy();
    EXPECT_EQ(FILEPACK_pMem, nullptr);
    EXPECT_EQ(FILEPACK_pOffset, nullptr);
}

// The files the install replaces (the copied files and the pack with its complete flag) are
// written under temporary names and renamed over the old ones: killed right after any write or
// rename of the install, every file is the last start's or the new one, the pack that stands
// loads, and the next start installs everything anew.
TEST_F(Install, KilledAtEveryPointLeavesTheOldOrTheNewFiles) {
    load_data();
    ASSERT_TRUE(GAMELOADER_ProcessInstall()) << message();
    FILEPACK_Destroy();
    const char* const names[] = {"i_tile.dat", "i_mapfeature.dat", "i_pack.dat"};
    std::map<std::string, std::string> fresh, old;
    for (const char* n : names) fresh[n] = read_doc(n);
    old["i_tile.dat"] = "old tile";
    old["i_mapfeature.dat"] = "old features";
    old["i_pack.dat"] = std::string("\x01\x01\x00\x07\x00\x00\x00old", 10);  // complete, one entry

    auto prepare = [&] {
        for (const auto& [name, bytes] : old) {
            put_doc(name, Bytes(bytes.begin(), bytes.end()));
            std::filesystem::remove(doc_path(name + ".tmp"));
        }
    };
    auto check = [&](const std::string& label) {
        SCOPED_TRACE(label);
        for (const char* n : names) {
            const std::string now = read_doc(n);
            EXPECT_TRUE(now == old[n] || now == fresh[n]) << n;
        }
        EXPECT_TRUE(FILEPACK_LoadMemory());
        FILEPACK_Destroy();
        // The next start.
        ASSERT_TRUE(GAMELOADER_ProcessInstall()) << message();
        FILEPACK_Destroy();
        for (const char* n : names) EXPECT_EQ(read_doc(n), fresh[n]) << n;
    };
    const int points = testsupport::KillAtEveryPoint(prepare, [] { GAMELOADER_ProcessInstall(); }, check);
    EXPECT_GE(points, 3 + 3);  // a write and a rename of each file at least
}

TEST_F(Install, SkippedWhenAlreadyInstalled) {
    load_data();
    GAMELOADER_bInstalled = 1;
    EXPECT_TRUE(GAMELOADER_ProcessInstall());
    EXPECT_FALSE(std::filesystem::exists(doc_path("i_pack.dat")));
}

TEST_F(Install, PackEntriesAreBoundedByImageFileRows) {
    load_data();
    ASSERT_TRUE(FILEPACK_Create());
    EXPECT_EQ(FILEPACK_nCount, 10);  // 11 rows, one entry fewer
    EXPECT_FALSE(FILEPACK_Install(10));
    EXPECT_FALSE(FILEPACK_Install(-1));
    EXPECT_TRUE(FILEPACK_Install(9));
    // Not complete yet: the pack cannot be loaded.
    EXPECT_FALSE(FILEPACK_LoadMemory());
    FILEPACK_CreateComplete();
    ASSERT_TRUE(FILEPACK_LoadMemory());
    EXPECT_EQ(FILEPACK_SeekFromMemory(0, 0, 0), 0u);  // not installed
    EXPECT_EQ(FILEPACK_SeekFromMemory(9, 0, 0), 43u);
}

TEST_F(Install, EmptyImageFileTableMakesAnEmptyPack) {
    load_data();
    IMAGEFILEBASE_nRecordCount = 0;
    const uint32_t used = MEM_GetUsedPoolSize();
    ASSERT_TRUE(FILEPACK_Create());
    EXPECT_EQ(FILEPACK_nCount, 0);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
    EXPECT_FALSE(FILEPACK_Install(0));
    FILEPACK_CreateComplete();
    EXPECT_EQ(read_doc("i_pack.dat"), std::string("\x01\x00\x00", 3));
    ASSERT_TRUE(FILEPACK_LoadMemory());
    EXPECT_EQ(FILEPACK_nCount, 0);
    EXPECT_EQ(FILEPACK_SeekFromMemory(0, 4, 0), 4u);

    // The walk then fails at the first pack row, with the message naming it.
    EXPECT_FALSE(GAMELOADER_ProcessInstall());
    EXPECT_EQ(message(), "Installation failed. (3)");
}

// Counts and offsets read from i_pack.dat are checked against its size.
TEST_F(Install, PackFilesThatLie) {
    auto pack = [](uint8_t flag, uint16_t count, std::vector<uint32_t> offsets, size_t tail) {
        Bytes b{flag};
        put_le(b, count, 2);
        for (uint32_t o : offsets) put_le(b, o, 4);
        b.resize(b.size() + tail, 0xAB);
        return b;
    };
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
    };
    const Case cases[] = {
        {"complete", pack(1, 2, {11, 0}, 5), true},
        {"entry at the very end", pack(1, 2, {11, 16}, 5), true},
        {"not complete", pack(0, 2, {11, 0}, 5), false},
        {"empty file", {}, false},
        {"header cut short", {1, 2}, false},
        {"count past the file", pack(1, 0xFFFF, {11, 0}, 5), false},
        {"offset past the end", pack(1, 2, {11, 17}, 5), false},
        {"offset into the table", pack(1, 2, {4, 0}, 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_doc("i_pack.dat", c.file);
        const uint32_t used = MEM_GetUsedPoolSize();
        EXPECT_EQ(FILEPACK_LoadMemory(), c.loads);
        if (c.loads) {
            EXPECT_EQ(FILEPACK_nCount, 2);
            EXPECT_EQ(FILEPACK_nSize, c.file.size());
            FILEPACK_Destroy();
        }
        EXPECT_EQ(MEM_GetUsedPoolSize(), used);
    }
}

// Names come from memorytext_e.dat, which a Documents copy can replace: a name that is absolute
// or climbs out with ".." is refused, so nothing is written outside Documents.
TEST_F(Install, NamesThatLeaveDocumentsAreRefused) {
    const std::string outside = tmp.path() + "/outside.dat";
    const std::string beside = tmp.path() + "/home/outside.dat";
    const std::string names[] = {"../outside.dat", "../../outside.dat", "x/../../outside.dat", "..", outside, ""};
    for (const std::string& bad : names) {
        SCOPED_TRACE(bad);
        testsupport::ResetEngine();
        MEM_Reset();
        MEM_Create();
        // Row 0 (i_tile.dat) copies under the bad name; the same file also lies beside the bundle.
        tmp.write("outside.dat", "original");
        put_doc("memorytext_e.dat",
                plain(text_image({bad, "i_mapfeature.dat", "filetext.dat", "i_sprite0.dat", "i_sprite1.dat", "i_sprite2.dat",
                                  "i_sprite3.dat", "i_sprite4.dat", "i_sprite5.dat", "i_sprite6.dat", "i_sprite7.dat",
                                  "i_sprite8.dat", "i_sprite9.dat"})));
        load_data();
        EXPECT_FALSE(GAMELOADER_ProcessInstall());
        EXPECT_EQ(message(), "Installation failed. (0)");
        EXPECT_FALSE(GAMELOADER_Install(bad.c_str(), 1));
        EXPECT_FALSE(RES_MoveToFileEx(bad.c_str(), 0));
        EXPECT_EQ(read_file(outside), "original");
        EXPECT_FALSE(std::filesystem::exists(beside));
    }
    // A pack entry under a bad name is refused too.
    testsupport::ResetEngine();
    MEM_Reset();
    MEM_Create();
    put_doc("memorytext_e.dat",
            plain(text_image({"i_tile.dat", "i_mapfeature.dat", "filetext.dat", "../../bundle/i_sprite0.dat"})));
    load_data();
    EXPECT_FALSE(GAMELOADER_ProcessInstall());
    EXPECT_EQ(message(), "Installation failed. (3)");
}

TEST_F(Install, MissingNameTextFailsAtItsRow) {
    put_doc("memorytext_e.dat", plain(text_image({"i_tile.dat", "i_mapfeature.dat", "filetext.dat"})));
    load_data();
    EXPECT_FALSE(GAMELOADER_ProcessInstall());
    EXPECT_EQ(message(), "Installation failed. (3)");
    // The two copies before it were made.
    EXPECT_TRUE(std::filesystem::exists(doc_path("i_tile.dat")));
    EXPECT_TRUE(std::filesystem::exists(doc_path("i_mapfeature.dat")));
}

// The failure message's format text is data: its first integer conversion takes the row number,
// and any other "%" sequence is written as it stands.
TEST_F(Install, FailureFormatFromDataCannotReadArguments) {
    std::vector<std::string> texts(1108, "");
    texts[1107] = "%s%n row %d (%d) 100%%";
    put_doc("memorytext_en.dat", compressed(text_image(texts)));
    put_doc("memorytext_e.dat", plain(text_image({"i_tile.dat", "nothing.dat"})));
    load_data();
    EXPECT_FALSE(GAMELOADER_ProcessInstall());
    EXPECT_EQ(message(), "%s%n row 1 (%d) 100%");

    texts[1107] = std::string(400, 'a') + "%d";
    put_doc("memorytext_en.dat", plain(text_image(texts)));
    ASSERT_TRUE(MEMORYTEXT_Create("memorytext_en.dat"));
    EXPECT_FALSE(GAMELOADER_ProcessInstall());
    EXPECT_EQ(message(), std::string(GAMELOADER_TEXT_SIZE - 1, 'a'));  // cut to the block

    MEMORYTEXT_Destroy();  // no format text: a plain error
    EXPECT_FALSE(GAMELOADER_ProcessInstall());
    EXPECT_EQ(message(), "ERROR");
}

// The trailer's write is checked: a file that cannot grow by the trailer fails the copy, and a
// failed copy leaves the file of the last start as it was.
TEST_F(Install, TrailerWriteIsChecked) {
    load_data();
    put_doc("i_tile.dat", {'o', 'l', 'd'});
    const std::string tile = unwrapped(bundle_file("i_tile.dat"));
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = tile.size();  // room for the data, none for the trailer
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool copied = GAMELOADER_Install("i_tile.dat", 1);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(copied);
    EXPECT_EQ(read_doc("i_tile.dat"), "old");
    EXPECT_FALSE(std::filesystem::exists(doc_path("i_tile.dat.tmp")));

    EXPECT_TRUE(GAMELOADER_Install("i_tile.dat", 1));
    EXPECT_EQ(read_doc("i_tile.dat"), tile + trailer(static_cast<uint32_t>(tile.size())));
}

// A Documents folder that fills up during the install keeps what the last complete install left:
// the pack and the copied files stand as they were until a new one is whole.
TEST_F(Install, AFullDocumentsFolderKeepsTheLastInstall) {
    load_data();
    ASSERT_TRUE(GAMELOADER_ProcessInstall()) << message();
    FILEPACK_Destroy();
    const std::string pack = read_doc("i_pack.dat"), tile = read_doc("i_tile.dat");
    struct Case {
        const char* what;
        size_t room;  // bytes a file may grow to
    } cases[] = {
        {"the pack's head does not fit", 16},
        {"a sprite pack does not fit", tile.size() + 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct rlimit old;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = c.room;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool installed = GAMELOADER_ProcessInstall();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(installed);
        EXPECT_EQ(read_doc("i_pack.dat"), pack);
        EXPECT_EQ(read_doc("i_tile.dat"), tile);
        EXPECT_FALSE(std::filesystem::exists(doc_path("i_pack.dat.tmp")));
        EXPECT_FALSE(std::filesystem::exists(doc_path("i_tile.dat.tmp")));
    }
}

}  // namespace

}  // namespace i_gameloader_test
