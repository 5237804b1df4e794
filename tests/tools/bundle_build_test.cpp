// The whole bundle: the sample data in data/, the install checks, and the tool's exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "bundle/bundle_atlas.h"
#include "bundle/bundle_build.h"
#include "bundle/bundle_error.h"
#include "bundle_test_util.h"
#include "support/temp_dir.h"

namespace bundle_build_test {

using namespace bundletest;
using bundle::BundleError;
using testsupport::TempDir;

namespace {

// Builds the relative path of table i's source from its two-digit index and its name in
// kTableNames, so index 82 gives tables/82_INSTALLBASE.json and index 5 gets a leading zero; the
// fault cases below depend on this exact naming.
std::string table_file(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "tables/%02d_%s.json", i, bundle::kTableNames[i]);
    return name;
}

// A small data folder that builds: three installed files, one of them packed raw, and the
// skipped name between the pack rows.
void write_fixture(const TempDir& dir) {
    // Writes an empty stub for every table first, so the build finds a source for each index; the
    // richer INSTALLBASE and IMAGEFILEBASE sources written afterwards overwrite their stubs, so
    // this loop has to come first.
    for (int i = 0; i < bundle::kTableCount; ++i) {
        dir.write(table_file(i), "{\"index\": " + std::to_string(i) + ", \"name\": \"" + bundle::kTableNames[i] +
                                     "\", \"record_size\": 0}");
    }
    // The manifest makes three sprite packs, one per container kind, so each storage path is built
    // from the same minimal fixture.
    dir.write("bundle.json", R"({"game_container": "plain", "files": [
        {"file": "a.dat", "make": "sprite_pack", "container": "lzma"},
        {"file": "b.dat", "make": "sprite_pack", "container": "raw"},
        {"file": "c.dat", "make": "sprite_pack", "container": "plain"}]})");
    // INSTALLBASE refers to files by text id, and this table maps those ids to names: 0 is a.dat,
    // 1 is b.dat, 2 is filetext.dat and 3 is c.dat.
    dir.write("text/e.json", R"({"file": "memorytext_e.dat", "container": "plain",
        "texts": {"0": "a.dat", "1": "b.dat", "2": "filetext.dat", "3": "c.dat"}})");
    dir.write("text/en.json", R"({"file": "memorytext_en.dat", "container": "lzma", "texts": {"0": "Hello"}})");
    // Rows are read through name_text: row 0 is a.dat, decompressed and packed; row 1 is
    // filetext.dat with only its name set; row 2 is b.dat, packed but not decompressed; row 3 is
    // c.dat, decompressed but not packed. Both flags are bits of the byte at offset 6. These
    // pairings must agree with the containers in bundle.json, or the build refuses the row.
    dir.write(table_file(82), R"({"index": 82, "name": "INSTALLBASE", "record_size": 7,
        "fields": [{"name": "name_text", "offset": 0, "type": "u16"},
                   {"name": "decompress", "offset": 6, "type": "u8", "bit": 0},
                   {"name": "in_pack", "offset": 6, "type": "u8", "bit": 1}],
        "rows": [[0, 1, 1], [2], [1, 0, 1], [3, 1, 0]]})");
    // One row for each INSTALLBASE row marked in_pack, in INSTALLBASE order (rows 0 and 2), then
    // one extra row: two pack files need three rows.
    dir.write(table_file(36), R"({"index": 36, "name": "IMAGEFILEBASE", "record_size": 3,
        "fields": [{"name": "install_row", "offset": 2, "type": "u8"}], "rows": [[0], [2], []]})");
}

// Returns the BundleError text, or "accepted" when the build succeeds. Callers search for an
// expected fragment, so a case that expects "accepted" passes only on success. Any other exception
// type is not caught here and fails the test that made the call.
std::string build_error(const std::string& data_dir) {
    try {
        bundle::build_bundle(data_dir);
    } catch (const BundleError& e) {
        return e.what();
    }
    return "accepted";
}

// Checks a sprite pack's framing: entry count, six kind counts summing to it, an entry table inside it.
void expect_sprite_pack(const Bytes& pack) {
    // 19 bytes is the smallest valid frame: a 4-byte entry count, six 2-byte kind counts ending at
    // offset 16, then at least one 3-byte entry. The table holds n + 1 entries from offset 16, and
    // the final entry's low 23 bits must equal the pack's total size. For n = 2 the table runs
    // from 16 to 25, and the entry at 22 holds the size.
    ASSERT_GE(pack.size(), 19u);
    const std::uint32_t n = rd(pack, 0, 4);
    std::uint32_t sum = 0;
    for (int k = 0; k < 6; ++k) sum += rd(pack, 4 + 2 * k, 2);
    EXPECT_EQ(sum, n);
    ASSERT_GE(pack.size(), 16 + 3 * (n + 1));
    EXPECT_EQ(rd(pack, 16 + 3 * n, 3) & 0x7FFFFF, pack.size());
}

// Builds the fixture and checks how each file is stored. Raw files are kept byte for byte, and
// plain or lzma files start with a container byte of 0 or 1. The game image's first two bytes give
// its table count.
TEST(BundleBuild, FixtureBuildsAndWalksLikeTheInstaller) {
    TempDir dir;
    write_fixture(dir);
    bundle::Bundle b = bundle::build_bundle(dir.path());
    EXPECT_EQ(b.files.size(), 6u);  // game.dat, two text tables, three data files
    // A raw file has no container byte, so it equals the empty pack exactly.
    EXPECT_EQ(b.files.at("b.dat"), bundle::empty_sprite_pack());
    EXPECT_EQ(b.files.at("c.dat")[0], 0);
    EXPECT_EQ(b.files.at("a.dat")[0], 1);
    // unwrap strips the container, so the lzma file still holds the same empty pack.
    EXPECT_EQ(unwrap(b.files.at("a.dat")), bundle::empty_sprite_pack());
    EXPECT_EQ(b.files.at("game.dat")[0], 0);
    // The image starts with its table count as a 2-byte value.
    EXPECT_EQ(rd(unwrap(b.files.at("game.dat")), 0, 2), 88u);

    // The same sources with game.dat compressed give the same image.
    dir.write("bundle.json", R"({"game_container": "lzma", "files": [
        {"file": "a.dat", "make": "sprite_pack", "container": "lzma"},
        {"file": "b.dat", "make": "sprite_pack", "container": "raw"},
        {"file": "c.dat", "make": "sprite_pack", "container": "plain"}]})");
    // Only game_container changes, so the container byte flips to 1 while the unwrapped image must
    // stay identical.
    const bundle::Bundle compressed = bundle::build_bundle(dir.path());
    EXPECT_EQ(compressed.files.at("game.dat")[0], 1);
    EXPECT_EQ(unwrap(compressed.files.at("game.dat")), unwrap(b.files.at("game.dat")));

    // Writes the first build to disk and reads every file back, so the written bytes must match
    // the in-memory bundle for each name.
    TempDir out;
    bundle::write_bundle(b, out.path() + "/bundle");
    for (const auto& [name, bytes] : b.files) {
        const std::string on_disk = out.read("bundle/" + name);
        EXPECT_EQ(Bytes(on_disk.begin(), on_disk.end()), bytes) << name;
    }
}

// One mutation of the fixture: what labels the trace, file is the relative path to replace,
// contents is its new text (empty means delete the file), and message is a fragment the error must
// contain.
struct InstallFault {
    const char* what;
    const char* file;
    const char* contents;
    const char* message;
};

// Each entry breaks exactly one rule of a built fixture. For example, the first renames text 1 to
// bb.dat, so INSTALLBASE row 2, which uses text 1, names a file the manifest never makes.
const InstallFault kInstallFaults[] = {
    {"a name the bundle does not hold", "text/e.json",
     R"({"file": "memorytext_e.dat", "container": "plain",
         "texts": {"0": "a.dat", "1": "bb.dat", "2": "filetext.dat", "3": "c.dat"}})",
     "tables/82_INSTALLBASE.json: table 82 INSTALLBASE: row 2: file 'bb.dat' is not in the bundle"},
    {"a name text that does not exist", "tables/82_INSTALLBASE.json",
     R"({"index": 82, "name": "INSTALLBASE", "record_size": 7,
         "fields": [{"name": "name_text", "offset": 0, "type": "u16"}], "rows": [[9]]})",
     "table 82 INSTALLBASE: row 0: file name text 9 is not in memorytext_e.dat"},
    {"a flagged file on a row without decompression", "bundle.json",
     R"({"game_container": "plain", "files": [
         {"file": "a.dat", "make": "sprite_pack", "container": "lzma"},
         {"file": "b.dat", "make": "sprite_pack", "container": "lzma"},
         {"file": "c.dat", "make": "sprite_pack", "container": "plain"}]})",
     "row 2: file 'b.dat' is stored lzma but the row does not ask for decompression"},
    {"a raw file on a row with decompression", "bundle.json",
     R"({"game_container": "plain", "files": [
         {"file": "a.dat", "make": "sprite_pack", "container": "lzma"},
         {"file": "b.dat", "make": "sprite_pack", "container": "raw"},
         {"file": "c.dat", "make": "sprite_pack", "container": "raw"}]})",
     "row 3: file 'c.dat' is stored raw but the row asks for decompression"},
    {"one IMAGEFILEBASE row per pack file, without the extra row", "tables/36_IMAGEFILEBASE.json",
     R"({"index": 36, "name": "IMAGEFILEBASE", "record_size": 3,
         "fields": [{"name": "install_row", "offset": 2, "type": "u8"}], "rows": [[0], [2]]})",
     "table 36 IMAGEFILEBASE: 2 rows; the pack takes one entry per row but the last, and INSTALLBASE marks 2 "
     "pack files, so it needs 3 rows"},
    {"pack entries out of INSTALLBASE order", "tables/36_IMAGEFILEBASE.json",
     R"({"index": 36, "name": "IMAGEFILEBASE", "record_size": 3,
         "fields": [{"name": "install_row", "offset": 2, "type": "u8"}], "rows": [[2], [0], []]})",
     "table 36 IMAGEFILEBASE: row 0: INSTALLBASE row 2, but pack entry 0 is INSTALLBASE row 0"},
    {"an unknown way to make a file", "bundle.json",
     R"({"game_container": "plain", "files": [{"file": "a.dat", "make": "sprites", "container": "lzma"}]})",
     "bundle.json: files[0]: unknown 'make' value 'sprites' (sprite_pack, maps, sound_project)"},
    {"a file made twice", "bundle.json",
     R"({"game_container": "plain", "files": [{"file": "game.dat", "make": "sprite_pack", "container": "raw"}]})",
     "bundle.json: files[0]: bundle file game.dat is made twice"},
    {"a sprite source that does not exist", "bundle.json",
     R"({"game_container": "plain", "files": [
         {"file": "a.dat", "make": "sprite_pack", "source": "sprites/none.json", "container": "lzma"}]})",
     "sprites/none.json: unable to open"},
    {"a sprite source outside the data folder", "bundle.json",
     R"({"game_container": "plain", "files": [
         {"file": "a.dat", "make": "sprite_pack", "source": "../p.json", "container": "lzma"}]})",
     "bundle.json: files[0]: 'source' must be a path inside the data folder"},
    {"a missing table source", "tables/12_ITEMDATABASE.json", "",
     "no source for table 12 ITEMDATABASE (12_ITEMDATABASE.json)"},
    {"a table source under the wrong name", "tables/12_ITEMS.json",
     R"({"index": 13, "name": "ITEMCLASSBASE", "record_size": 0})",
     "tables/12_ITEMS.json: table 13 ITEMCLASSBASE: the file should be named 13_ITEMCLASSBASE.json"},
    {"a JSON syntax error", "tables/10_CONSTBASE.json", "{\"index\": 10,\n \"name\": }",
     "tables/10_CONSTBASE.json:2:"},
};

// Each case starts from a fresh fixture in its own folder, so one fault never leaks into the next
// case.
TEST(BundleBuild, InstallAndFolderFaultsAreNamed) {
    for (const InstallFault& f : kInstallFaults) {
        const std::string file = f.file, contents = f.contents, message = f.message;
        SCOPED_TRACE(f.what);
        TempDir dir;
        write_fixture(dir);
        // An empty contents string deletes the file; it does not write an empty one. That is how a
        // missing table source is simulated.
        if (contents.empty()) {
            std::filesystem::remove(dir.file(file));
        } else {
            dir.write(file, contents);
        }
        const std::string error = build_error(dir.path());
        EXPECT_NE(error.find(message), std::string::npos) << error;
        // rfind(prefix, 0) == 0 is a starts-with test. When the expected message begins with a
        // path relative to the data folder, the whole error must begin with the absolute data
        // folder and a slash. Messages such as "row 2: ..." or "sprites/none.json: unable to open"
        // skip this check.
        if (message.rfind("tables/", 0) == 0 || message.rfind("bundle.json", 0) == 0) {
            EXPECT_EQ(error.rfind(dir.path() + "/", 0), 0u) << "the message starts with the source path";
        }
    }
}

// Kill and NPC-task progress is counted in one byte: an objective needing more could never be met.
TEST(BundleBuild, QuestObjectivesBeyondAByteCounterAreRefused) {
    // Type 4 is counted as kills and type 3 as NPC tasks; both are capped at 255. Types 1 and 2
    // are accepted past that, even at 1000.
    const struct {
        const char* what;
        int type, need;
        const char* message;  // "accepted" when the bundle builds
    } cases[] = {
        {"255 kills", 4, 255, "accepted"},
        {"256 kills", 4, 256, "tables/64_QUESTCOMPLETEBASE.json: table 64 QUESTCOMPLETEBASE: row 1: quest 1 needs 256 kills, "
                              "more than the 255 its progress counter holds"},
        {"300 NPC tasks", 3, 300, "row 1: quest 1 needs 300 NPC tasks, more than the 255 its progress counter holds"},
        {"items are counted in the bags", 1, 300, "accepted"},
        {"deliveries too", 2, 1000, "accepted"},
    };
    // Quest 0 (type 4, one objective needing 5) is valid in every case, so only quest 1's first
    // objective decides the outcome.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_fixture(dir);
        // Quest 1 has objectives 1 and 2 (the second one is plain).
        dir.write(table_file(62), R"({"index": 62, "name": "QUESTINFOBASE", "record_size": 32,
            "fields": [{"name": "type", "offset": 12, "type": "u8"}, {"name": "first_objective", "offset": 23, "type": "u16"},
                       {"name": "objective_count", "offset": 25, "type": "u8"}],
            "rows": [[4, 0, 1], [)" + std::to_string(c.type) + R"(, 1, 2]]})");
        // need is a u16 field, so values such as 300 and 1000 encode cleanly; the 255 limit comes
        // from the quest check, not from the field width.
        dir.write(table_file(64), R"({"index": 64, "name": "QUESTCOMPLETEBASE", "record_size": 6,
            "fields": [{"name": "id", "offset": 0, "type": "u16"}, {"name": "need", "offset": 2, "type": "u16"}],
            "rows": [[2, 5], [2, )" + std::to_string(c.need) + R"(], [3, 1]]})");
        const std::string error = build_error(dir.path());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The image starts with a 2-byte count, then 89 3-byte offsets: one per table plus an end marker.
// Data begins at 2 + 3 * 89 = 269. The end marker, stored at 2 + 3 * 88 = 266, plus 269 must equal
// the image size.
TEST(BundleBuild, SampleDataHasAll88TablesAndTheInstallTables) {
    bundle::Bundle b = bundle::build_bundle(source_data_dir());
    const Bytes image = unwrap(b.files.at("game.dat"));
    ASSERT_EQ(rd(image, 0, 2), 88u);
    const std::size_t base = 2 + 3 * 89;
    EXPECT_EQ(base + rd(image, 2 + 3 * 88, 3), image.size());
    for (int i = 0; i < 88; ++i) {
        SCOPED_TRACE(bundle::kTableNames[i]);
        TableView t = locate_table(image, i);
        // Every table's rows (count times record size, from its data offset) must lie inside the
        // image.
        EXPECT_LE(t.data + static_cast<std::size_t>(t.count) * t.size, image.size());
        // Record sizes must fit in one byte.
        EXPECT_LE(t.size, 255u);
    }
    EXPECT_EQ(locate_table(image, bundle::kImageFileTable).count, 11u);  // ten packs and the extra row
    EXPECT_GE(locate_table(image, bundle::kInstallTable).size, 7u);
    EXPECT_GE(locate_table(image, 69).count, 108u);                     // SYMBOLBASE up to row 107
}

// Walks INSTALLBASE the way the install does. Each row's 2-byte name id at offset 0 is looked up
// in memorytext_e.dat, and filetext.dat is skipped. The flag byte at offset 6 says whether to
// unwrap (bit 0) and whether the file goes into the pack (bit 1).
TEST(BundleBuild, SampleInstallWalkFindsTenValidPacks) {
    bundle::Bundle b = bundle::build_bundle(source_data_dir());
    const Bytes image = unwrap(b.files.at("game.dat"));
    const Bytes names = unwrap(b.files.at("memorytext_e.dat"));
    const TableView install = locate_table(image, bundle::kInstallTable);
    const TableView imagefile = locate_table(image, bundle::kImageFileTable);
    std::uint32_t pack = 0, copied = 0;
    for (std::uint32_t r = 0; r < install.count; ++r) {
        const std::size_t row = install.data + static_cast<std::size_t>(r) * install.size;
        const std::string name = text_at(names, rd(image, row, 2));
        SCOPED_TRACE(name);
        if (name == "filetext.dat") continue;
        const std::uint32_t flags = rd(image, row + 6, 1);
        ASSERT_EQ(b.files.count(name), 1u);
        const Bytes& stored = b.files.at(name);
        // Only files whose row asks for decompression are unwrapped; the others are framed as
        // stored.
        const Bytes data = (flags & 1) ? unwrap(stored) : stored;
        expect_sprite_pack(data);
        if (flags & 2) {
            // Pack entries must follow INSTALLBASE order: the pack-th IMAGEFILEBASE row's
            // install_row byte (offset 2) must equal the INSTALLBASE row r being walked.
            EXPECT_EQ(rd(image, imagefile.data + static_cast<std::size_t>(pack) * imagefile.size + 2, 1), r);
            ++pack;
        } else {
            ++copied;
        }
    }
    EXPECT_EQ(pack, 10u);
    // IMAGEFILEBASE has one row per pack file plus the extra trailing row.
    EXPECT_EQ(imagefile.count - 1, pack);
    EXPECT_GE(copied, 2u);  // i_tile.dat and i_mapfeature.dat go to Documents
}

// SYMBOLBASE row 107's first two bytes give a text id. The English text for it must contain %d.
// Every other language must have its own wording with exactly one %d, because find and rfind meet
// at the same place and that place exists.
TEST(BundleBuild, SampleTextsInSixLanguagesCarryTheInstallMessage) {
    bundle::Bundle b = bundle::build_bundle(source_data_dir());
    const Bytes image = unwrap(b.files.at("game.dat"));
    const TableView symbols = locate_table(image, 69);
    const std::uint32_t id = rd(image, symbols.data + 107 * symbols.size, 2);
    const std::string english = text_at(unwrap(b.files.at("memorytext_en.dat")), id);
    EXPECT_NE(english.find("%d"), std::string::npos);
    for (const char* file : {"memorytext.dat", "memorytext_jp.dat", "memorytext_fr.dat", "memorytext_zhhant.dat",
                             "memorytext_zhhans.dat"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(b.files.count(file), 1u);
        const Bytes texts = unwrap(b.files.at(file));
        const std::string text = text_at(texts, id);
        EXPECT_NE(text, english);
        EXPECT_EQ(text.find("%d"), text.rfind("%d"));
        EXPECT_NE(text.find("%d"), std::string::npos);
        EXPECT_EQ(rd(texts, 0, 4), rd(unwrap(b.files.at("memorytext_en.dat")), 0, 4));  // English fills the rest
    }
    // The file-name table memorytext_e.dat is still made alongside the languages, and no
    // langtype.dat is made.
    EXPECT_EQ(b.files.count("memorytext_e.dat"), 1u);
    EXPECT_EQ(b.files.count("langtype.dat"), 0u);
}

// Every act the skill tables name is a row of its own: the act names its training row back, is
// of the training row's kind, and is the skill its description talks about; the monsters' acts
// sit on no class skill's row.
TEST(BundleBuild, SampleSkillTablesReachTheActsTheyName) {
    // Table 25 holds acts, 31 descriptions, 32 training rows and 43 monster skills. acts.size must
    // be at least 23 because train_of reads byte 22.
    bundle::Bundle b = bundle::build_bundle(source_data_dir());
    const Bytes image = unwrap(b.files.at("game.dat"));
    const Bytes english = unwrap(b.files.at("memorytext_en.dat"));
    const TableView acts = locate_table(image, 25), descs = locate_table(image, 31), trains = locate_table(image, 32),
                    monskills = locate_table(image, 43);
    ASSERT_GE(acts.size, 23u);
    auto act_row = [&](std::uint32_t a) { return acts.data + static_cast<std::size_t>(a) * acts.size; };
    // Byte 22 is read as a signed byte, so a stored 0xFF becomes -1, the value meaning no training
    // row.
    auto train_of = [&](std::uint32_t a) { return static_cast<int>(static_cast<std::int8_t>(rd(image, act_row(a) + 22, 1))); };
    auto name_of = [&](std::uint32_t a) { return text_at(english, rd(image, act_row(a), 2)); };
    constexpr std::uint32_t kSkill = 0x01, kNoInfo = 0x02;

    // Maps each act name to the first act that had it, so two training rows whose acts share a
    // name are reported.
    std::map<std::string, std::uint32_t> names;
    for (std::uint32_t r = 0; r < trains.count; ++r) {
        const std::size_t row = trains.data + static_cast<std::size_t>(r) * trains.size;
        // A training row stores its act at byte 1, its kind at byte 2 and its slot at byte 8.
        const std::uint32_t act = rd(image, row + 1, 1), kind = rd(image, row + 2, 1), slot = rd(image, row + 8, 1);
        SCOPED_TRACE("training row " + std::to_string(r) + ", act " + std::to_string(act));
        ASSERT_LT(act, acts.count);
        EXPECT_EQ(train_of(act), static_cast<int>(r));
        const std::string name = name_of(act);
        EXPECT_FALSE(name.empty());
        const auto [other, fresh] = names.emplace(name, act);
        EXPECT_TRUE(fresh) << name << " is also act " << other->second;
        // Slots 0-7 are skills to use, 8-15 passive ones that show no information of their own.
        EXPECT_EQ(kind, slot >= 8 ? 1u : 0u);
        // Act flags sit at byte 10. A kind-0 act must have the skill bit set. A kind-1 act must
        // have only the no-information bit of the two: 0x02 passes, while 0x03 or 0x01 fails.
        const std::uint32_t flags = rd(image, act_row(act) + 10, 1);
        if (kind == 0) {
            EXPECT_EQ(flags & kSkill, kSkill) << name;
        } else {
            EXPECT_EQ(flags & (kSkill | kNoInfo), kNoInfo) << name;
        }
    }
    // An act that names a training row is the act of that row; the rows between acts are empty.
    for (std::uint32_t a = 0; a < acts.count; ++a) {
        const int t = train_of(a);
        // Acts with no training row (-1), or whose name id is 0, are the empty rows between acts
        // and are skipped.
        if (t < 0 || rd(image, act_row(a), 2) == 0) continue;
        SCOPED_TRACE("act " + std::to_string(a));
        ASSERT_LT(static_cast<std::uint32_t>(t), trains.count);
        EXPECT_EQ(rd(image, trains.data + static_cast<std::size_t>(t) * trains.size + 1, 1), a);
    }
    // A description opens with the name of the skill it describes.
    for (std::uint32_t r = 0; r < descs.count; ++r) {
        const std::size_t row = descs.data + static_cast<std::size_t>(r) * descs.size;
        // A description row stores its act at byte 0 and its text id at byte 1. The text must
        // start with the act's name followed by a space.
        const std::uint32_t act = rd(image, row, 1);
        SCOPED_TRACE("description row " + std::to_string(r) + ", act " + std::to_string(act));
        ASSERT_LT(act, acts.count);
        const std::string name = name_of(act);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(text_at(english, rd(image, row + 1, 2)).rfind(name + " ", 0), 0u) << name;
    }
    for (std::uint32_t r = 0; r < monskills.count; ++r) {
        const std::uint32_t act = rd(image, monskills.data + static_cast<std::size_t>(r) * monskills.size, 1);
        if (act == 0) continue;  // a row the monster skill types do not use
        SCOPED_TRACE("monster skill row " + std::to_string(r) + ", act " + std::to_string(act));
        ASSERT_LT(act, acts.count);
        // Monster skills must never point at an act that has a training row.
        EXPECT_EQ(train_of(act), -1);
        EXPECT_FALSE(name_of(act).empty());
    }
}

// Every skill a character can learn (a class's training rows, a companion's own acts) has an icon no
// other such skill has, and that icon is a skill cell of the skill atlas, at the place the game cuts
// icon n from (column n % 8, row n / 8 of 39-pixel steps), with a line naming what it shows: a
// picture of what the skill does, or for a weapon's mastery the weapon under a star, never an item
// alone (a potion or a sword would read as the item).
TEST(BundleBuild, SampleSkillsACharacterCanLearnHaveIconsOfTheirOwn) {
    // Collects every learnable act: the act byte of each training row, plus byte 3 of each row of
    // table 50 whose byte 2 is 3. The set removes duplicates.
    bundle::Bundle b = bundle::build_bundle(source_data_dir());
    const Bytes image = unwrap(b.files.at("game.dat"));
    const TableView acts = locate_table(image, 25), trains = locate_table(image, 32), abilities = locate_table(image, 50);
    std::set<std::uint32_t> learnable;
    for (std::uint32_t r = 0; r < trains.count; ++r) learnable.insert(rd(image, trains.data + static_cast<std::size_t>(r) * trains.size + 1, 1));
    for (std::uint32_t r = 0; r < abilities.count; ++r) {
        const std::size_t row = abilities.data + static_cast<std::size_t>(r) * abilities.size;
        if (rd(image, row + 2, 1) == 3) learnable.insert(rd(image, row + 3, 1));
    }
    ASSERT_GE(learnable.size(), 99u);  // 6 classes of 16 skills, and the companions' war cry, mend and summoning

    const bundle::AtlasSet set = bundle::load_atlas_set(source_data_dir());
    // The atlas set must have 17 units. Unit 3's grids with art "skill_icon" are indexed by icon
    // number, so icon n maps to the grid whose range first .. first + count - 1 holds it.
    ASSERT_EQ(set.units.size(), 17u);
    std::map<int, const bundle::AtlasGrid*> cells;
    for (const bundle::AtlasGrid& g : set.units[3].grids) {
        if (g.art != "skill_icon") continue;
        for (int i = 0; i < g.count; ++i) cells.emplace(g.first + i, &g);
    }
    std::map<std::uint32_t, std::uint32_t> owner;
    for (const std::uint32_t act : learnable) {
        ASSERT_LT(act, acts.count);
        // An act's icon number is byte 9 of its row. owner catches two learnable acts sharing an
        // icon.
        const std::uint32_t icon = rd(image, acts.data + static_cast<std::size_t>(act) * acts.size + 9, 1);
        SCOPED_TRACE("act " + std::to_string(act) + ", icon " + std::to_string(icon));
        const auto [other, fresh] = owner.emplace(icon, act);
        EXPECT_TRUE(fresh) << "the icon of act " << other->second;
        const auto cell = cells.find(static_cast<int>(icon));
        ASSERT_NE(cell, cells.end());
        const bundle::AtlasGrid& g = *cell->second;
        // The cell comes from the icon's offset within its grid, but its place is checked against
        // the icon number itself. Icon 10, for example, must be at x = 2 * 39 + 1 = 79, y = 1 * 39
        // = 39, 38 by 38 pixels.
        const bundle::Rect r = g.cell(static_cast<int>(icon) - g.first);
        EXPECT_EQ(r.x, static_cast<int>(icon % 8) * 39 + 1);
        EXPECT_EQ(r.y, static_cast<int>(icon / 8) * 39);
        EXPECT_EQ(r.w, 38);
        EXPECT_EQ(r.h, 38);
        ASSERT_EQ(g.icons.count(static_cast<int>(icon)), 1u);
        const bundle::AtlasGrid::Icon& line = g.icons.at(static_cast<int>(icon));
        const auto& signs = bundle::skill_mark_kinds();
        // The icon's line must use a mark kind from skill_mark_kinds, or carry a star corner.
        EXPECT_TRUE(std::find(signs.begin(), signs.end(), line.art) != signs.end() || line.corner == "star") << line.art;
    }
}

// The goods a sample shopkeeper lays out side by side (fixed goods and level-range equipment) each
// show a picture of their own, so two different items never look alike on one shelf.
TEST(BundleBuild, SampleShopGoodsSideBySideHaveIconsOfTheirOwn) {
    // Table 12 holds items, 13 item classes, 23 shop deals and 48 NPC service links. item_byte
    // reads width bytes at an offset within item id's row.
    bundle::Bundle b = bundle::build_bundle(source_data_dir());
    const Bytes image = unwrap(b.files.at("game.dat"));
    const TableView items = locate_table(image, 12), classes = locate_table(image, 13), deals = locate_table(image, 23),
                    links = locate_table(image, 48);
    const auto item_byte = [&](std::uint32_t id, std::size_t off, int width) {
        return rd(image, items.data + static_cast<std::size_t>(id) * items.size + off, width);
    };
    // The services each NPC opens its shop with: 1 the weapons, 2 the armour, others goods only.
    std::map<std::uint32_t, std::set<std::uint32_t>> functions;
    // A link row stores its NPC at byte 0 (2 bytes) and its service at byte 2. A single NPC can
    // collect several services.
    for (std::uint32_t r = 0; r < links.count; ++r) {
        const std::size_t row = links.data + static_cast<std::size_t>(r) * links.size;
        functions[rd(image, row, 2)].insert(rd(image, row + 2, 1));
    }
    // A shop shows its fixed goods beside the level-range goods of its mode.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::set<std::uint32_t>> shelves;  // (NPC, service) -> item ids
    // A deal row stores its NPC at byte 0, its kind at byte 3 and two 2-byte values at 4 and 6.
    // Kind 0 names one fixed item in a; kind 1 gives a level range a..b_. b_ avoids shadowing the
    // bundle b. functions[npc] inserts an empty set for an NPC with no links, so its deals add
    // nothing.
    for (std::uint32_t r = 0; r < deals.count; ++r) {
        const std::size_t row = deals.data + static_cast<std::size_t>(r) * deals.size;
        const std::uint32_t npc = rd(image, row, 2), kind = rd(image, row + 3, 1), a = rd(image, row + 4, 2), b_ = rd(image, row + 6, 2);
        for (const std::uint32_t service : functions[npc]) {
            if (kind == 0) {
                ASSERT_LT(a, items.count);
                shelves[{npc, service}].insert(a);
            } else if (kind == 1 && (service == 1 || service == 2)) {
                // Weapons or armour of levels a-b that are not kept out of level shops.
                for (std::uint32_t id = 0; id < items.count; ++id) {
                    const std::uint32_t level = item_byte(id, 4, 1), cls = item_byte(id, 2, 1);
                    // An item is skipped if its first two bytes are zero, if its level byte
                    // (offset 4) is outside a..b_, or if bit 0x40 of byte 6 is set. For a = 3, b_
                    // = 5, a level-4 item is kept and a level-6 item is not.
                    if (item_byte(id, 0, 2) == 0 || level < a || level > b_ || (item_byte(id, 6, 1) & 0x40) != 0) continue;
                    if (cls >= classes.count) continue;
                    // The item's class (byte 2) must be a valid class row. That class's flag byte
                    // 2 must have 0x02 for the weapon service 1 or 0x04 for the armour service 2.
                    const std::uint32_t flags = rd(image, classes.data + static_cast<std::size_t>(cls) * classes.size + 2, 1);
                    if ((flags & (service == 1 ? 0x02u : 0x04u)) != 0) shelves[{npc, service}].insert(id);
                }
            }
        }
    }
    ASSERT_GE(shelves.size(), 4u);  // the merchant, the weapon smith, the armourer and the stall keeper
    // Icons are compared only within one NPC and service shelf; the same icon on two different
    // shelves is allowed.
    for (const auto& [shelf, goods] : shelves) {
        std::map<std::uint32_t, std::uint32_t> owner;  // icon -> item
        for (const std::uint32_t id : goods) {
            // An item's icon is the 2-byte value at offset 7.
            const std::uint32_t icon = item_byte(id, 7, 2);
            const auto [other, fresh] = owner.emplace(icon, id);
            EXPECT_TRUE(fresh) << "NPC " << shelf.first << ", service " << shelf.second << ": items " << other->second
                               << " and " << id << " share icon " << icon;
        }
    }
}

// Every file a fresh build produces must already exist in the build folder with identical bytes.
// Extra files on disk are not checked.
TEST(BundleBuild, BuildFolderHoldsTheCurrentBundle) {
    bundle::Bundle b = bundle::build_bundle(source_data_dir());
    const std::string dir = build_dir() + "/bundle/";
    for (const auto& [name, bytes] : b.files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(dir + name));
        EXPECT_EQ(bundle::read_file(dir + name), bytes);
    }
}

// Runs the tool; its exit status and everything it printed.
int run_tool(const std::string& args, std::string& output) {
    // 2>&1 merges the tool's error stream into output, so the error messages can be searched.
    const std::string cmd = build_dir() + "/tools/make_bundle " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return -1;
    char buf[512];
    output.clear();
    while (std::fgets(buf, sizeof buf, p) != nullptr) output += buf;
    const int status = pclose(p);
    // pclose gives a wait status. A normal exit returns the tool's exit code, while a signal death
    // returns -1, as a failed popen does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Checks three exit codes. A good fixture gives 0 and writes files. A u8 field of 300 gives 1,
// with an error naming the absolute source path and no output written. No arguments gives 2 with a
// usage line.
TEST(BundleBuild, ToolExitsNonZeroOnABadSource) {
    TempDir dir;
    write_fixture(dir);
    std::string output;
    ASSERT_EQ(run_tool(dir.path() + " " + dir.path() + "/out", output), 0) << output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/game.dat")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/b.dat")));

    dir.write(table_file(36), R"({"index": 36, "name": "IMAGEFILEBASE", "record_size": 3,
        "fields": [{"name": "install_row", "offset": 2, "type": "u8"}], "rows": [[0], [2], [300]]})");
    EXPECT_EQ(run_tool(dir.path() + " " + dir.path() + "/out2", output), 1);
    EXPECT_NE(output.find("make_bundle: error: " + dir.path() + "/tables/36_IMAGEFILEBASE.json: table 36 "
                          "IMAGEFILEBASE: row 2: field 'install_row': value 300 out of range for u8 (0..255)"),
              std::string::npos)
        << output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out2/game.dat")));  // nothing written on a fault

    EXPECT_EQ(run_tool("", output), 2);
    EXPECT_NE(output.find("usage"), std::string::npos);
}

// A source with one red 1 by 1 sprite at id 3 replaces a.dat's empty pack. The third tool argument
// writes a listing of each sourced pack's ids.
TEST(BundleBuild, SpritePackFromASourceAndItsListing) {
    TempDir dir;
    write_fixture(dir);
    dir.write("sprites/p.json", R"({"palettes": {"p": ["transparent", "#ff0000"]},
        "sprites": [{"name": "dot", "id": 3, "size": [1, 1], "palette": "p", "draw": [{"fill": 1}]}]})");
    dir.write("bundle.json", R"({"game_container": "plain", "files": [
        {"file": "a.dat", "make": "sprite_pack", "source": "sprites/p.json", "container": "lzma"},
        {"file": "b.dat", "make": "sprite_pack", "container": "raw"},
        {"file": "c.dat", "make": "sprite_pack", "container": "plain"}]})");
    const bundle::Bundle b = bundle::build_bundle(dir.path());
    ASSERT_EQ(b.sprite_packs.count("a.dat"), 1u);
    // The sprite_packs record holds the unwrapped pack, which equals the stored file without its
    // container byte.
    EXPECT_EQ(unwrap(b.files.at("a.dat")), b.sprite_packs.at("a.dat").pack);
    EXPECT_EQ(rd(unwrap(b.files.at("a.dat")), 0, 4), 4u);  // the sprite at id 3 and three fillers
    EXPECT_EQ(b.files.at("b.dat"), bundle::empty_sprite_pack());

    std::string output;
    // The listing names the pack and its absolute source, the id range 0..3, and a line for id 3
    // with the name dot.
    ASSERT_EQ(run_tool(dir.path() + " " + dir.path() + "/out " + dir.path() + "/ids.txt", output), 0) << output;
    const std::string listing = dir.read("ids.txt");
    EXPECT_NE(listing.find("a.dat (from " + dir.path() + "/sprites/p.json)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("sprite ids 0..3"), std::string::npos) << listing;
    EXPECT_NE(listing.find("      3  dot"), std::string::npos) << listing;
}

}  // namespace

namespace {

// The sample's info object yields a property list carrying its identifier and version. The fixture
// has no info object, so no info file is made.
TEST(BundleBuild, InfoPropertyListFromTheInfoObject) {
    bundle::Bundle sample = bundle::build_bundle(source_data_dir());
    const Bytes& plist = sample.files.at(bundle::kInfoFile);
    const std::string text(plist.begin(), plist.end());
    EXPECT_NE(text.find("<key>CFBundleIdentifier</key>\n\t<string>com.malvik.velmar3</string>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key>CFBundleVersion</key>\n\t<string>1.2.3</string>"), std::string::npos) << text;

    TempDir dir;
    write_fixture(dir);
    EXPECT_EQ(bundle::build_bundle(dir.path()).files.count(bundle::kInfoFile), 0u);  // optional
    const std::string base = dir.read("bundle.json");
    struct Case {
        const char* info;
        const char* message;
    } cases[] = {
        {R"("info": {"identifier": "a&b<c>", "version": "1"},)", "accepted"},
        {R"("info": {"identifier": "a"},)", "'version'"},
        {R"("info": {"identifier": "", "version": "1"},)", "must not be empty"},
        {R"("info": {"identifier": "a", "version": "1", "extra": 1},)", "unknown key 'extra'"},
        {R"("info": "x",)", "must be an object"},
    };
    for (const Case& c : cases) {
        // base starts with "{", so substr(1) drops it and the case's key is spliced in as the
        // first member of the manifest.
        dir.write("bundle.json", "{" + std::string(c.info) + base.substr(1));
        const std::string error = build_error(dir.path());
        EXPECT_NE(error.find(c.message), std::string::npos) << c.info << ": " << error;
    }
    dir.write("bundle.json", "{" + std::string(R"("info": {"identifier": "a&b<c>", "version": "1"},)") + base.substr(1));
    const Bytes escaped = bundle::build_bundle(dir.path()).files.at(bundle::kInfoFile);
    // The identifier's &, < and > are escaped as &amp;, &lt; and &gt; in the property list.
    EXPECT_NE(std::string(escaped.begin(), escaped.end()).find("<string>a&amp;b&lt;c&gt;</string>"), std::string::npos);
}

// The sample adds a social app id to the info list and a sign-in list with its client id. The
// fixture has neither, so no sign-in file is made.
TEST(BundleBuild, TheSocialServicesConfiguration) {
    bundle::Bundle sample = bundle::build_bundle(source_data_dir());
    const Bytes& info = sample.files.at(bundle::kInfoFile);
    EXPECT_NE(std::string(info.begin(), info.end()).find("<key>FacebookAppID</key>\n\t<string>100000000000001</string>"),
              std::string::npos);
    const Bytes& list = sample.files.at(bundle::kSigninConfigFile);
    EXPECT_NE(std::string(list.begin(), list.end()).find("<key>CLIENT_ID</key>\n\t<string>velmar-test-client.apps.example</string>"),
              std::string::npos);

    TempDir dir;
    write_fixture(dir);
    EXPECT_EQ(bundle::build_bundle(dir.path()).files.count(bundle::kSigninConfigFile), 0u);  // optional
    const std::string base = dir.read("bundle.json");
    const struct {
        const char* entry;
        const char* message;
    } cases[] = {
        {R"("signin_config": {"client_id": ""},)", "client_id must not be empty"},
        {R"("signin_config": {"client_id": 5},)", "'client_id'"},
        {R"("signin_config": {"client_id": "a", "secret": "b"},)", "unknown key 'secret'"},
        {R"("signin_config": [],)", "must be an object"},
        {R"("info": {"identifier": "a", "version": "1", "social_app_id": 1},)", "'social_app_id'"},
    };
    // Each case splices one entry in after the opening brace, as above. A non-string client_id or
    // social_app_id is reported by naming the key.
    for (const auto& c : cases) {
        dir.write("bundle.json", "{" + std::string(c.entry) + base.substr(1));
        const std::string error = build_error(dir.path());
        EXPECT_NE(error.find(c.message), std::string::npos) << c.entry << ": " << error;
    }
}

}  // namespace

}  // namespace bundle_build_test
