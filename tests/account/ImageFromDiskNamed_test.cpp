// Pictures straight from a bundle's file: the name split at its first dot, the suffix of the
// screen's scale and idiom.
#include "account/ImageFromDiskNamed.h"

#include <gtest/gtest.h>

#include "account_view_fixture.h"
#include "host/host_png.h"

namespace {

class DiskImages : public AccountViewTest {};

// The name splits at its first dot, so "a.b.c" gives "a" and "b.c", and a name without one takes
// "png"; without bundle rules scale 2 adds "@2x" even on the pad, while with them the phone adds
// "~iphone" and the pad "_ipad".
TEST_F(DiskImages, NamesFollowTheScaleAndTheIdiom) {
    const struct {
        const char* model;
        int scale;
        bool pad_rules;  // the form with a bundle
        const char* name;
        const char* resource;
        const char* type;
    } rows[] = {
        {"iPhone", 2, false, "close", "close@2x", "png"},
        {"iPhone", 1, false, "close.png", "close", "png"},
        {"iPhone", 2, false, "a.b.c", "a@2x", "b.c"},
        {"iPad", 2, false, "close.png", "close@2x", "png"},
        {"iPhone", 2, true, "close.png", "close@2x~iphone", "png"},
        {"iPhone", 1, true, "close.png", "close", "png"},
        {"iPad", 2, true, "close.png", "close@2x_ipad", "png"},
        {"iPad", 1, true, "close", "close_ipad", "png"},
        {"iPad", 3, true, "a.b.c", "a_ipad", "b.c"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.model) + " " + row.name);
        // The device profile is changed in place for each row.
        host::device_profile_mut().model = row.model;
        host::device_profile_mut().scale = row.scale;
        const auto [resource, type] = UIImageImageFromDiskNamed::resourceNameAndType(row.name, row.pad_rules);
        EXPECT_EQ(resource, row.resource);
        EXPECT_EQ(type, row.type);
    }
}

// A 2 × 2 pixel picture loaded as "@2x" is 1 point wide, the width being pixels divided by the
// scale.
TEST_F(DiskImages, TheFileIsReadOrNothing) {
    UsePhone();
    const uint8_t rgba[16] = {1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255};
    std::filesystem::create_directories(home.path() + "/bundle/R.bundle");
    ASSERT_TRUE(host::png_write_rgba(home.path() + "/bundle/close@2x.png", rgba, 2, 2));
    ASSERT_TRUE(host::png_write_rgba(home.path() + "/bundle/R.bundle/close@2x~iphone.png", rgba, 2, 2));
    auto main = UIImageImageFromDiskNamed::imageFromDiskNamed("close");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->width(), 1);
    // In a bundle the phone form "close@2x~iphone.png" is the file read.
    ASSERT_NE(UIImageImageFromDiskNamed::imageFromDiskNamed("close.png", host::ResourceBundle{home.path() + "/bundle/R.bundle"}),
              nullptr);
    // A name with no file gives nullptr.
    EXPECT_EQ(UIImageImageFromDiskNamed::imageFromDiskNamed("open"), nullptr);
}

}  // namespace
