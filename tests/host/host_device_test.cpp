// The device profile from device.ini: values over the defaults, and numbers refused with a
// message naming the key and the file when they are not whole or lie outside their bounds (the
// pixel sizes derived from them must fit an int).
#include <gtest/gtest.h>

#include <string>

#include "host/host_device.h"
#include "support/temp_dir.h"

namespace {

class DeviceProfile : public ::testing::Test {
protected:
    void TearDown() override { host::device_profile_reset(); }
    // Writes device.ini and loads it.
    bool load(const std::string& text, std::string* error) {
        dir.write("device.ini", text);
        return host::device_profile_load(dir.file("device.ini"), error);
    }
    testsupport::TempDir dir;
};

TEST_F(DeviceProfile, ValuesOverTheDefaults) {
    std::string error;
    ASSERT_TRUE(load("# a pad\nmodel = iPad2,1\nscreen_width=1024\n  screen_height = 768 \nscale = 1\nunknown = 5\n"
                     "no equals sign\nphone_number =\n",
                     &error));
    const host::DeviceProfile& p = host::device_profile();
    EXPECT_TRUE(p.is_pad());
    EXPECT_EQ(p.pixel_width(), 1024);
    EXPECT_EQ(p.pixel_height(), 768);
    EXPECT_EQ(p.machine, "iPhone5,2");  // a default
    EXPECT_EQ(p.phone_number, "");
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(host::device_profile_load(dir.file("missing.ini"), &error));  // no file: the defaults stand
}

TEST_F(DeviceProfile, NumbersOutsideTheirBoundsAreRefused) {
    struct Case {
        const char* text;
        const char* message;  // after "<file>: "
    } cases[] = {
        {"screen_width = 46341\nscale = 46341\n", "screen_width = 46341 is outside 1 to 4096"},
        {"screen_width = 480\nscale = 46341\n", "scale = 46341 is outside 1 to 4"},
        {"screen_height = 0\n", "screen_height = 0 is outside 1 to 4096"},
        {"screen_height = -320\n", "screen_height = -320 is outside 1 to 4096"},
        {"scale = 99999999999999999999\n", "scale = 99999999999999999999 is not a whole number"},
        {"screen_width = 48O\n", "screen_width = 48O is not a whole number"},
        {"scale =\n", "scale =  is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host::device_profile_reset();
        std::string error;
        EXPECT_FALSE(load(std::string("model = iPad\n") + c.text, &error));
        EXPECT_EQ(error, dir.file("device.ini") + ": " + c.message);
        EXPECT_EQ(host::device_profile().model, "iPhone");  // nothing of the file is taken
    }
    // The largest profile gives sizes that fit.
    std::string error;
    ASSERT_TRUE(load("screen_width = 4096\nscreen_height = 4096\nscale = 4\n", &error));
    EXPECT_EQ(static_cast<int64_t>(host::device_profile().pixel_width()) * host::device_profile().pixel_height() * 4,
              int64_t{1} << 30);
}

}  // namespace
