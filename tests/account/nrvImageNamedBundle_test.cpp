// The module's image lookup: the scale's file first, then the plain one, in the given bundle or
// the main one; the file decoded with the platform's PNG reader.
#include "account/nrvImageNamedBundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account_view_fixture.h"
#include "host/host_log.h"
#include "host/host_png.h"

namespace {

class ImageLookup : public AccountViewTest {
protected:
    // A w x h picture of one colour at path.
    static void Picture(const std::string& path, int w, int h, uint8_t red = 200) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = red;
            rgba[i + 1] = 10;
            rgba[i + 2] = 20;
            rgba[i + 3] = 255;
        }
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(host::png_write_rgba(path, rgba.data(), w, h));
    }
    std::string Dir() const { return home.path() + "/bundle/R.bundle"; }
};

TEST_F(ImageLookup, TheScalesFileFirstThenThePlainOne) {
    const struct {
        int scale;
        std::vector<std::string> files;
        const char* name;
        const char* found;  // nullptr: nothing
        float points;       // the picture's width in points
    } rows[] = {
        {2, {"x@2x.png", "x.png"}, "x.png", "x@2x.png", 10},
        {2, {"x.png"}, "x.png", "x.png", 20},
        {1, {"x@2x.png", "x.png"}, "x.png", "x.png", 20},
        {1, {"x@2x.png"}, "x.png", nullptr, 0},
        {3, {"x@2x.png", "x@3x.png", "x.png"}, "x.png", "x@3x.png", 20.0f / 3},
        {2, {"a.png.png"}, "a.png.png", "a.png.png", 20},
        {2, {"a.png@2x.png", "a.png.png"}, "a.png.png", "a.png@2x.png", 10},
        {2, {"a.png"}, "a.png.png", nullptr, 0},
        {1, {"noext"}, "noext", "noext", 20},
        {2, {"y.png"}, "x.png", nullptr, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " at scale " + std::to_string(row.scale));
        std::filesystem::remove_all(Dir());
        for (const std::string& f : row.files) Picture(Dir() + "/" + f, 20, 10);
        host::device_profile_mut().scale = row.scale;
        auto image = UIImageNrvImageNamedBundle::imageNamed(row.name, host::ResourceBundle{Dir()});
        if (row.found == nullptr) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->path, Dir() + "/" + row.found);
        EXPECT_FLOAT_EQ(image->width(), row.points);
        EXPECT_EQ(image->bitmap.at(3, 3), 0xFF140AC8u);
    }
}

TEST_F(ImageLookup, WithoutABundleTheMainOneAndWithoutANameNothing) {
    host::device_profile_mut().scale = 1;
    Picture(home.path() + "/bundle/m.png", 4, 4);
    auto image = UIImageNrvImageNamedBundle::imageNamed("m.png", std::nullopt);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->path, home.path() + "/bundle/m.png");
    std::string logged;
    host::log_capture(&logged);
    EXPECT_EQ(UIImageNrvImageNamedBundle::imageNamed(nullptr, std::nullopt), nullptr);
    host::log_capture(nullptr);
    EXPECT_NE(logged.find("Invalid image name (null)"), std::string::npos) << logged;
}

// Files that are not pictures, or pictures too large for the reader, give nothing.
TEST_F(ImageLookup, FilesThatDoNotDecodeGiveNothing) {
    host::device_profile_mut().scale = 1;
    home.write("bundle/R.bundle/text.png", "not a picture");
    home.write("bundle/R.bundle/empty.png", "");
    Picture(Dir() + "/wide.png", 4097, 1);
    for (const char* name : {"text.png", "empty.png", "wide.png"}) {
        EXPECT_EQ(UIImageNrvImageNamedBundle::imageNamed(name, host::ResourceBundle{Dir()}), nullptr) << name;
    }
}

// The sample bundle's pictures: the scale-2 file on a phone, the plain one on a scale-1 pad.
TEST_F(ImageLookup, TheSampleResourceBundleHasEveryControlPicture) {
    const host::ResourceBundle resources = Resources();
    for (int scale : {1, 2}) {
        host::device_profile_mut().scale = scale;
        auto check = UIImageNrvImageNamedBundle::imageNamed("00_check_btn.png", resources);
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->width(), 25);
        EXPECT_EQ(check->height(), 24);
        EXPECT_EQ(check->bitmap.width, 25 * scale);
    }
}

}  // namespace
