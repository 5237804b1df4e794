// The bundle's string tables: a property list whose top dictionary maps keys to arrays of texts
// or to plain texts, read from the bundle folder.
#include <gtest/gtest.h>

#include <string>

#include "host/host_paths.h"
#include "host/host_strings.h"
#include "support/temp_dir.h"

namespace {

// Every element of an array takes a slot: the integer and the empty <string/> become empty texts,
// keeping indexes in step; a top-level integer and a key with no value are dropped.
TEST(StringTables, ArraysAndPlainTextsAreReadOtherEntriesSkipped) {
    host::StringTable t;
    ASSERT_TRUE(host::string_table_parse(
        "<plist><dict><key>A</key><array><string>x</string><integer>1</integer><string/></array>"
        "<key>V</key><string>1.2.3</string><key>N</key><integer>4</integer><key>lonely</key></dict></plist>",
        &t));
    ASSERT_EQ(t.arrays.size(), 1u);
    EXPECT_EQ(t.arrays["A"], (std::vector<std::string>{"x", "", ""}));
    EXPECT_EQ(t.strings.size(), 1u);
    EXPECT_EQ(t.strings["V"], "1.2.3");
    // Each fails: empty text, a plist with no dict, an array at the top, a dict outside plist, and
    // an unclosed dict.
    for (const char* bad : {"", "<plist>", "<plist><array/></plist>", "<dict><key>A</key></dict>", "<plist><dict>"})
        EXPECT_FALSE(host::string_table_parse(bad, &t)) << bad;
}

TEST(StringTables, TheBundlesTablesAreFoundByName) {
    testsupport::TempDir tmp;
    tmp.write("bundle/Hub.plist",
              "<plist><dict><key>Title</key><array><string>Join</string><string>Gaip</string></array>"
              "<key>Version</key><string>2.0</string></dict></plist>");
    tmp.write("bundle/Broken.plist", "<plist><dict>");
    // The second folder is where the bundle tables are read from.
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    host::bundle_strings_reset();
    // Index 1 is the second text; an index past the end or a negative one gives nullopt, as do an
    // unknown key, a broken or missing file, and a name that climbs out of the folder.
    EXPECT_EQ(host::bundle_string("Hub", "Title", 1), "Gaip");
    EXPECT_EQ(host::bundle_string("Hub", "Title", 2), std::nullopt);
    EXPECT_EQ(host::bundle_string("Hub", "Title", -1), std::nullopt);
    EXPECT_EQ(host::bundle_string("Hub", "Nope", 0), std::nullopt);
    EXPECT_EQ(host::bundle_string("Broken", "Title", 0), std::nullopt);
    EXPECT_EQ(host::bundle_string("Missing", "Title", 0), std::nullopt);
    EXPECT_EQ(host::bundle_string("../bundle/Hub", "Title", 0), std::nullopt);
    EXPECT_EQ(host::bundle_plain_string("Hub", "Version"), "2.0");
    // bundle_plain_string reads only plain text entries, so an array key gives nullopt.
    EXPECT_EQ(host::bundle_plain_string("Hub", "Title"), std::nullopt);
    host::bundle_strings_reset();
    host::paths_reset();
}

}  // namespace
