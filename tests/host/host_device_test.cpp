// The device profile from device.ini: values over the defaults; a line velmar cannot take (not
// "key = value", an unknown or repeated key, a number that is not whole or lies outside its
// bounds, an empty country or language, a screen narrower than it is high) refused with a message
// naming the file, the line and the key.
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
    ASSERT_TRUE(load("# a pad\nmodel = iPad2,1\nscreen_width=1024\n\n  screen_height = 768 \r\nscale = 1\n"
                     "phone_number =\nnetwork_kind = 2\nsystem_name = Pad OS\n",
                     &error));
    const host::DeviceProfile& p = host::device_profile();
    EXPECT_TRUE(p.is_pad());
    EXPECT_EQ(p.pixel_width(), 1024);
    EXPECT_EQ(p.pixel_height(), 768);
    EXPECT_EQ(p.machine, "iPhone5,2");  // a default
    EXPECT_EQ(p.phone_number, "");
    EXPECT_EQ(p.network_kind, 2);
    EXPECT_EQ(p.system_name, "Pad OS");
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(host::device_profile_load(dir.file("missing.ini"), &error));  // no file: the defaults stand
}

// A UTF-8 byte order mark that an editor put at the start of the file is no part of the first key.
TEST_F(DeviceProfile, AByteOrderMarkAtTheStartIsSkipped) {
    std::string error;
    ASSERT_TRUE(load("\xEF\xBB\xBFmodel = iPad2,1\n", &error)) << error;
    EXPECT_TRUE(host::device_profile().is_pad());
}

TEST_F(DeviceProfile, LinesItCannotTakeAreRefusedWithTheirLine) {
    struct Case {
        const char* text;     // after a first line that sets the model
        const char* message;  // after "<file>:"
    } cases[] = {
        {"screen_width = 46341\nscale = 46341\n",
         "2: screen_width = 46341 is outside 1 to 1024: a larger screen is not drawn at the game's frame rate"},
        {"screen_width = 480\nscale = 46341\n", "3: scale = 46341 is outside 1 to 2: a larger screen is not drawn at the game's frame rate"},
        {"screen_height = 0\n", "2: screen_height = 0 is outside 1 to 768"},
        {"screen_height = -320\n", "2: screen_height = -320 is outside 1 to 768"},
        // The largest profile once was 4096 x 4096 points at scale 4: 13 s a frame.
        {"screen_width = 4096\n", "2: screen_width = 4096 is outside 1 to 1024: a larger screen is not drawn at the game's frame rate"},
        {"screen_height = 769\n", "2: screen_height = 769 is outside 1 to 768: a larger screen is not drawn at the game's frame rate"},
        {"scale = 3\n", "2: scale = 3 is outside 1 to 2: a larger screen is not drawn at the game's frame rate"},
        // A whole number too large or too small even for the reader is out of range like any other.
        {"scale = 99999999999999999999\n",
         "2: scale = 99999999999999999999 is outside 1 to 2: a larger screen is not drawn at the game's frame rate"},
        {"screen_width = 99999999999999999999\n",
         "2: screen_width = 99999999999999999999 is outside 1 to 1024: a larger screen is not drawn at the game's frame rate"},
        {"screen_height = -99999999999999999999\n", "2: screen_height = -99999999999999999999 is outside 1 to 768"},
        {"network_kind = 18446744073709551616\n", "2: network_kind = 18446744073709551616 is outside 1 to 3"},
        {"other_audio_playing = -9223372036854775809\n",
         "2: other_audio_playing = -9223372036854775809 is outside 0 to 1"},
        {"screen_width = 1e3\n", "2: screen_width = 1e3 is not a whole number"},
        {"scale = -\n", "2: scale = - is not a whole number"},
        {"screen_width = 48O\n", "2: screen_width = 48O is not a whole number"},
        {"scale =\n", "2: scale =  is not a whole number"},
        {"network_kind = 9\n", "2: network_kind = 9 is outside 1 to 3"},
        {"network_kind = -1\n", "2: network_kind = -1 is outside 1 to 3"},
        {"network_kind = 0\n", "2: network_kind = 0 is outside 1 to 3"},
        {"country =\n", "2: country is empty: a device without a region cannot start the game"},
        {"preferred_language = \t\n", "2: preferred_language is empty: a device needs a preferred language to start"},
        {"# fine\nunknown = 5\n", "3: unknown key 'unknown'"},
        {"Scale = 2\n", "2: unknown key 'Scale'"},
        {"= 2\n", "2: unknown key ''"},
        {"no equals sign\n", "2: 'no equals sign' is not a key = value line"},
        {"scale 2\x1b[0m\n", "2: 'scale 2\\x1b[0m' is not a key = value line"},
        {"\xe2\x80\x8bscale = 2\n", "2: unknown key '\\xe2\\x80\\x8bscale'"},  // a zero-width space
        // The screen is landscape: its width is the longer side.
        {"screen_width = 320\nscreen_height = 480\n",
         "3: screen_width = 320 is less than screen_height = 480: the screen is landscape, screen_width is its longer side"},
        {"screen_height = 480\n# portrait\nscreen_width = 320\n",
         "4: screen_width = 320 is less than screen_height = 480: the screen is landscape, screen_width is its longer side"},
        {"screen_height = 600\n",
         "2: screen_width = 480 (the default) is less than screen_height = 600: the screen is landscape, screen_width is "
         "its longer side"},
        {"screen_width = 200\n",
         "2: screen_width = 200 is less than screen_height = 320 (the default): the screen is landscape, screen_width is "
         "its longer side"},
        {"model = iPod\n", "2: 'model' is set again (first on line 1)"},
        {"scale = 1\n\nscale = 1\n", "4: 'scale' is set again (first on line 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host::device_profile_reset();
        std::string error;
        EXPECT_FALSE(load(std::string("model = iPad\n") + c.text, &error));
        EXPECT_EQ(error, dir.file("device.ini") + ":" + c.message);
        EXPECT_EQ(host::device_profile().model, "iPhone");  // nothing of the file is taken
    }
    // A folder where the file should be is no profile.
    std::string error;
    EXPECT_FALSE(host::device_profile_load(dir.path(), &error));
    EXPECT_EQ(error, "cannot read '" + dir.path() + "'");
    // The largest profile: the largest pad's screen.
    ASSERT_TRUE(load("screen_width = 1024\nscreen_height = 768\nscale = 2\n", &error)) << error;
    EXPECT_EQ(host::device_profile().pixel_width(), 2048);
    EXPECT_EQ(host::device_profile().pixel_height(), 1536);
    // A square screen has no shorter side.
    ASSERT_TRUE(load("screen_width = 600\nscreen_height = 600\n", &error)) << error;
    EXPECT_EQ(host::device_profile().pixel_height(), 1200);
}

}  // namespace
