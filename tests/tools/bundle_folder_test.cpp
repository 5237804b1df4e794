// Folders of data/ copied into the bundle: the files land unchanged under the folder's bundle
// name, the faults are named, and the sample data carries the account module's pictures.
#include "bundle/bundle_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bundle/bundle_build.h"
#include "bundle/bundle_error.h"
#include "bundle/bundle_table.h"
#include "support/temp_dir.h"

namespace bundle_folder_test {

using bundle::Bytes;
using bundle::BundleError;
using testsupport::TempDir;

namespace {

// Every table empty, one text table and a bundle.json whose files are the given lines.
void write_data(const TempDir& dir, const std::string& files) {
    // Writes one table file per table index, named by the two-digit index and the table name, each
    // declaring record_size 0 so no table carries records and only the files lines under test
    // vary.
    for (int i = 0; i < bundle::kTableCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "tables/%02d_%s.json", i, bundle::kTableNames[i]);
        dir.write(name, "{\"index\": " + std::to_string(i) + ", \"name\": \"" + bundle::kTableNames[i] +
                            "\", \"record_size\": 0}");
    }
    // A single text table is written so the build has text input besides the tables.
    dir.write("text/e.json", R"({"file": "memorytext_e.dat", "container": "plain", "texts": {"0": "x"}})");
    // The files argument is pasted verbatim between the brackets, so callers pass one or more
    // comma-joined JSON objects.
    dir.write("bundle.json", "{\"game_container\": \"plain\", \"files\": [" + files + "]}");
}

// A macro rather than a const char* so that kTwice can be built by adjacent string-literal
// concatenation at compile time, giving the same folder entry twice.
#define FOLDER_LINE R"({"file": "Res.bundle", "make": "folder", "source": "res", "container": "raw"})"
const char* kFolderLine = FOLDER_LINE;
const char* kTwice = FOLDER_LINE "," FOLDER_LINE;

// Reads four bytes at the given offset as a big-endian unsigned value; the caller must ensure at +
// 3 is in range.
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Returns the BundleError text, or "accepted" when the build succeeds; any other exception type
// propagates and fails the test.
std::string build_error(const std::string& data_dir) {
    try {
        bundle::build_bundle(data_dir);
    } catch (const BundleError& e) {
        return e.what();
    }
    return "accepted";
}

}  // namespace

// Builds from a folder with a binary file, an @ in a name, a nested folder and an empty file, then
// checks both the in-memory bundle and the files written to disk.
TEST(BundleFolder, FilesLandUnchangedUnderTheFoldersBundleName) {
    TempDir data, out;
    write_data(data, kFolderLine);
    // The explicit length 6 keeps the embedded NUL byte, which a plain C-string constructor would
    // cut off, so the copy is checked byte for byte.
    data.write("res/b.png", std::string("\x89PNG\0\1", 6));
    data.write("res/a@2x.png", "two");
    data.write("res/deep/c.txt", "");
    bundle::Bundle b = bundle::build_bundle(data.path());
    EXPECT_EQ(b.files.at("Res.bundle/b.png"), bytes_of(std::string("\x89PNG\0\1", 6)));
    EXPECT_EQ(b.files.at("Res.bundle/a@2x.png"), bytes_of("two"));
    // An empty source file must still appear, as an empty byte vector rather than being dropped.
    EXPECT_EQ(b.files.at("Res.bundle/deep/c.txt"), Bytes{});
    EXPECT_EQ(b.containers.at("Res.bundle/b.png"), bundle::Container::Raw);
    // Writing the bundle out checks that the nested bundle path deep/ is created on disk too.
    bundle::write_bundle(b, out.path());
    EXPECT_EQ(out.read("Res.bundle/a@2x.png"), "two");
    EXPECT_EQ(out.read("Res.bundle/deep/c.txt"), "");
}

TEST(BundleFolder, FaultsAreNamed) {
    const struct {
        const char* what;
        const char* line;
        // Each row supplies the files line, an optional extra entry under res/ and a substring the
        // error must contain.
        const char* extra;  // a file written under res/ ("" none), or "link" for a link
        const char* message;
    } rows[] = {
        {"not raw", R"({"file": "R.bundle", "make": "folder", "source": "res", "container": "lzma"})", "",
         "files[0]: a folder is copied in the raw container"},
        {"no such folder", R"({"file": "R.bundle", "make": "folder", "source": "none", "container": "raw"})", "",
         "is not a folder"},
        {"outside the data folder", R"({"file": "R.bundle", "make": "folder", "source": "../res", "container": "raw"})",
         "", "'source' must be a path inside the data folder"},
        {"a hidden file", kFolderLine, ".secret", "hidden names are not copied"},
        {"a link", kFolderLine, "link", "links are not copied"},
        {"made twice", kTwice, "", "is made twice"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir data;
        write_data(data, row.line);
        // Every row gets one ordinary file, so the only fault in the folder is the one the row
        // adds.
        data.write("res/a.png", "a");
        const std::string extra = row.extra;
        // The link points outside the data folder.
        if (extra == "link") std::filesystem::create_symlink("/etc/hostname", data.file("res/l.png"));
        else if (!extra.empty()) data.write("res/" + extra, "x");
        const std::string error = build_error(data.path());
        // The expected message only has to appear somewhere in the error text; the full text is
        // printed on failure.
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
}

// The sample data's account pictures: every name the custom controls and the agreement and terms
// screens look up, at scale 1 and 2.
TEST(BundleFolder, SampleDataCarriesTheAccountPictures) {
    // The test fails rather than skips when the source-tree variable is unset.
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    bundle::Bundle b = bundle::build_bundle(std::string(source) + "/data");
    for (const char* name : {"00_btn_default_l", "00_btn_default_r", "00_btn_default_m_1", "00_btn_select_l",
                             "00_btn_select_r", "00_btn_select_m_1", "00_check_btn", "00_board_textbox_center_top",
                             "00_board_textbox_center_down", "00_board_textbox_edge_1", "00_board_textbox_edge_2",
                             "00_board_textbox_edge_3", "00_board_textbox_edge_4", "00_board_textbox_side_left",
                             "00_board_textbox_side_right", "malvik/00_board_top_l", "malvik/00_board_top_m",
                             "malvik/00_board_top_r", "malvik/00_board_down_l", "malvik/00_board_down_m",
                             "malvik/00_board_down_r", "malvik/00_board_top_logo", "malvik/00_board_down_logo",
                             "malvik/logo"}) {
        // Slot 0 holds the scale-1 width and height, slot 1 the @2x ones.
        std::pair<uint32_t, uint32_t> sides[2];
        for (const char* suffix : {"", "@2x"}) {
            const std::string file = std::string("NRVActiveUserResources.bundle/") + name + suffix + ".png";
            ASSERT_EQ(b.files.count(file), 1u) << file;
            const Bytes& png = b.files.at(file);
            // 24 bytes cover the 8-byte PNG signature, the IHDR length and type, and its width and
            // height.
            ASSERT_GE(png.size(), 24u);
            // Bytes 1 to 3 of the PNG signature spell PNG.
            EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << file;
            // The index is 0 for the empty suffix, whose first char is the terminator, and 1 for
            // "@2x"; width and height are the big-endian IHDR fields at offsets 16 and 20.
            sides[*suffix != 0] = {be32(png, 16), be32(png, 20)};
        }
        // The @2x picture must be exactly double in each side, e.g. 30 x 12 at scale 1 needs 60 x
        // 24.
        EXPECT_EQ(sides[1].first, 2 * sides[0].first) << name;
        EXPECT_EQ(sides[1].second, 2 * sides[0].second) << name;
    }
}

// The sample picture library lands in the bundle's pictures/ folder unchanged, with its cloud
// picture and the camera's two stills.
TEST(BundleFolder, SampleDataCarriesThePictureLibrary) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string data = std::string(source) + "/data";
    bundle::Bundle b = bundle::build_bundle(data);
    // Each name sits under pictures/ both in the bundle and in the data folder, so the source file
    // is found by the same relative path.
    for (const char* name : {"harbour.jpg", "glade.png", "cloud/summit.jpg", "camera/back.jpg", "camera/front.jpg"}) {
        const std::string file = std::string("pictures/") + name;
        ASSERT_EQ(b.files.count(file), 1u) << file;
        // Read in binary mode so the bytes compared are exactly those on disk.
        std::ifstream in(data + "/" + file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(b.files.at(file), Bytes(bytes.begin(), bytes.end())) << file;
    }
}

}  // namespace bundle_folder_test
