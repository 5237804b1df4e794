/*
 * Tests the helper layer: path resolution by area and bundle localisation, the MAC address text,
 * time and debug log formatting, string folding, image resizing and cropping, and the unsupported
 * social calls. The path tests point the host paths at a temporary home and app folder and reset
 * the device profile around each test. They then set preferred_language or mac_interface in the
 * profile to steer lookups. Image tests build numbered images so that any output pixel names its
 * source position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>

#include "host/host_device.h"
#include "host/host_log.h"
#include "host/host_image.h"
#include "host/host_paths.h"
#include "platform/RZ_helper.h"
#include "support/temp_dir.h"

namespace {

class HelperPaths : public ::testing::Test {
protected:
    // The device profile is reset both before and after, so a language or interface set by one
    // test cannot leak into another.
    void SetUp() override {
        home = tmp.path() + "/home";
        bundle = tmp.path() + "/app";
        ASSERT_TRUE(host::paths_init(home, bundle));
        host::device_profile_reset();
    }
    void TearDown() override {
        host::paths_reset();
        host::device_profile_reset();
    }
    // Writes a bundle file (relative to the bundle folder).
    void bundle_file(const std::string& rel) const { tmp.write("app/" + rel, rel); }

    testsupport::TempDir tmp;
    std::string home, bundle;
};

TEST_F(HelperPaths, JoinsAreasWhetherOrNotTheFileExists) {
    struct Case {
        int32_t area;
        std::string folder;
    } cases[] = {{0, "/home"}, {2, "/home/Documents"}, {3, "/home/tmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        // GetFullPathName joins the area folder and name even before the file exists, while
        // GetExistFullPathName returns empty until the write below creates it. Area 0 is home, 2
        // is home/Documents and 3 is home/tmp.
        EXPECT_EQ(GetFullPathName("save.dat", c.area), tmp.path() + c.folder + "/save.dat");
        EXPECT_EQ(GetExistFullPathName("save.dat", c.area), "");
        tmp.write(c.folder.substr(1) + "/save.dat", "x");
        EXPECT_EQ(GetExistFullPathName("save.dat", c.area), tmp.path() + c.folder + "/save.dat");
    }
}

TEST_F(HelperPaths, AbsoluteNamesAndBadAreas) {
    // Absolute names pass through unchanged for areas 0 to 3, but an area outside that range
    // empties even an absolute name.
    for (int32_t area = 0; area <= 3; ++area) {
        EXPECT_EQ(GetFullPathName("/etc/x.dat", area), "/etc/x.dat");
        EXPECT_EQ(GetExistFullPathName("/etc/x.dat", area), "/etc/x.dat");
    }
    for (int32_t area : {4, -1, 100}) {
        EXPECT_EQ(GetFullPathName("a.dat", area), "");
        EXPECT_EQ(GetFullPathName("/abs", area), "");
        EXPECT_EQ(GetExistFullPathName("a.dat", area), "");
    }
    EXPECT_EQ(GetFullPathName(nullptr, 2), "");
    EXPECT_EQ(GetExistFullPathName(nullptr, 1), "");
}

// With the paths reset, every area, the bundle included, resolves to empty.
TEST_F(HelperPaths, NoFolderBeforeThePathsAreSet) {
    host::paths_reset();
    EXPECT_EQ(GetFullPathName("a.dat", 2), "");
    EXPECT_EQ(GetFullPathName("a.dat", 1), "");
    EXPECT_EQ(GetExistFullPathName("a.dat", 0), "");
}

TEST_F(HelperPaths, BundleUsesTheFirstPreferredLocalisation) {
    bundle_file("ko.lproj/text.dat");
    bundle_file("English.lproj/text.dat");
    bundle_file("game.dat");
    // Only the bundle area 1 consults the language. A name at the bundle root is returned for any
    // language, and a name found nowhere gives empty.
    host::device_profile_mut().preferred_language = "ko";
    EXPECT_EQ(GetFullPathName("text.dat", 1), bundle + "/ko.lproj/text.dat");
    // Global resources are found for any localisation.
    EXPECT_EQ(GetFullPathName("game.dat", 1), bundle + "/game.dat");
    host::device_profile_mut().preferred_language = "en";
    EXPECT_EQ(GetFullPathName("text.dat", 1), bundle + "/English.lproj/text.dat");
    // A regional code falls back to its language.
    host::device_profile_mut().preferred_language = "ko-KR";
    EXPECT_EQ(GetFullPathName("text.dat", 1), bundle + "/ko.lproj/text.dat");
    EXPECT_EQ(GetFullPathName("missing.dat", 1), "");
}

TEST_F(HelperPaths, BundleSearchFallsBackOnlyWhenTheFileMustExist) {
    bundle_file("ko.lproj/only_ko.dat");
    bundle_file("English.lproj/only_en.dat");
    bundle_file("en.lproj/only_second.dat");
    host::device_profile_mut().preferred_language = "en";  // preferred: en, then English
    // GetFullPathName looks only in the first preferred localisation, en.lproj, so it misses
    // only_en.dat in English.lproj. GetExistFullPathName goes on to English and finds it.
    EXPECT_EQ(GetFullPathName("only_second.dat", 1), bundle + "/en.lproj/only_second.dat");
    EXPECT_EQ(GetFullPathName("only_en.dat", 1), "");
    EXPECT_EQ(GetExistFullPathName("only_en.dat", 1), bundle + "/English.lproj/only_en.dat");
    host::device_profile_mut().preferred_language = "ko";
    EXPECT_EQ(GetFullPathName("only_en.dat", 1), "");
    EXPECT_EQ(GetExistFullPathName("only_en.dat", 1), bundle + "/English.lproj/only_en.dat");
    // Not in the first localisation nor in English: a further preferred one would be searched,
    // but "ko" matches only ko.lproj, so en.lproj is never a candidate.
    EXPECT_EQ(GetExistFullPathName("only_second.dat", 1), "");
    // An empty name resolves to nothing even though the bundle folder exists.
    EXPECT_EQ(GetExistFullPathName("", 1), "");
}

TEST_F(HelperPaths, FurtherPreferredLocalisationsAreSearchedLast) {
    // "zh-Hans" prefers zh-Hans.lproj, then zh.lproj.
    bundle_file("zh-Hans.lproj/a.dat");
    bundle_file("zh.lproj/a.dat");
    bundle_file("zh.lproj/b.dat");
    bundle_file("English.lproj/c.dat");
    bundle_file("zh.lproj/c.dat");
    host::device_profile_mut().preferred_language = "zh-Hans";
    // a.dat is in both folders and zh-Hans.lproj wins. b.dat is only in the second preferred
    // folder, so only the searching call finds it.
    EXPECT_EQ(GetExistFullPathName("a.dat", 1), bundle + "/zh-Hans.lproj/a.dat");
    EXPECT_EQ(GetFullPathName("b.dat", 1), "");
    EXPECT_EQ(GetExistFullPathName("b.dat", 1), bundle + "/zh.lproj/b.dat");
    // English is searched before the further preferred localisations.
    EXPECT_EQ(GetExistFullPathName("c.dat", 1), bundle + "/English.lproj/c.dat");
}

TEST_F(HelperPaths, UnmatchedLanguageUsesTheDevelopmentLocalisation) {
    // With no localisation for fr, English.lproj serves as the first choice, so even
    // GetFullPathName finds t.dat there.
    bundle_file("English.lproj/t.dat");
    bundle_file("ko.lproj/t.dat");
    host::device_profile_mut().preferred_language = "fr";
    EXPECT_EQ(GetFullPathName("t.dat", 1), bundle + "/English.lproj/t.dat");
}

TEST(HelperMac, WritesTheProfileAddressWithSizeRule) {
    host::device_profile_reset();
    host::device_profile_mut().mac_address = "02:fc:00:00:00:01";
    char buf[24];
    std::memset(buf, 'Z', sizeof buf);
    // 17 bytes hold the 17-character text but not its terminator, so the call returns -18 and
    // writes nothing. With 20, the text is followed by zeros up to the size and no further. A null
    // buffer gives -9.
    EXPECT_EQ(GetMacAddress(buf, 17), -18);
    EXPECT_EQ(buf[0], 'Z');  // nothing written
    EXPECT_EQ(GetMacAddress(buf, 20), 0);
    EXPECT_STREQ(buf, "02:fc:00:00:00:01");
    for (int i = 17; i < 20; ++i) EXPECT_EQ(buf[i], 0);
    EXPECT_EQ(buf[20], 'Z');  // nothing past the size
    EXPECT_EQ(GetMacAddress(nullptr, 20), -9);
    host::device_profile_reset();
}

TEST(HelperMac, MissingInterfaceGivesAnEmptyText) {
    host::device_profile_reset();
    host::device_profile_mut().mac_interface = "no-such-if0";
    char buf[8] = "abc";
    // An interface that does not exist is not an error: the buffer gets an empty text and the call
    // returns 0. A size of 0 still fails, since even that needs a terminator.
    EXPECT_EQ(GetMacAddress(buf, 8), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GetMacAddress(buf, 0), -18);  // even the empty text needs its terminator
    // The loopback interface has no Ethernet-type address.
    host::device_profile_mut().mac_interface = "lo";
    EXPECT_EQ(GetMacAddress(buf, 8), 0);
    EXPECT_STREQ(buf, "");
    host::device_profile_reset();
}

TEST(HelperMac, ReadsTheNamedInterface) {
    // Any Ethernet-type interface of this machine (type 1 in sysfs) will do.
    std::string name, address;
    // Candidates are read from sysfs, where type 1 is the Ethernet hardware type and the address
    // file holds the same colon form the call returns.
    for (const char* cand : {"eth0", "en0", "ens3", "enp0s3", "ifb0", "wlan0"}) {
        std::ifstream type(std::string("/sys/class/net/") + cand + "/type");
        std::ifstream addr(std::string("/sys/class/net/") + cand + "/address");
        int t = 0;
        if (type >> t && t == 1 && addr >> address) {
            name = cand;
            break;
        }
    }
    // Machines without such an interface skip the test rather than fail it.
    if (name.empty()) GTEST_SKIP() << "no Ethernet-type interface";
    host::device_profile_reset();
    host::device_profile_mut().mac_interface = name;
    char a[18], b[18];
    ASSERT_EQ(GetMacAddress(a, 18), 0);
    EXPECT_EQ(std::string(a), address);
    // A second read must give the same text.
    ASSERT_EQ(GetMacAddress(b, 18), 0);
    EXPECT_STREQ(a, b);
    host::device_profile_reset();
}

TEST(HelperTime, FormatsTheCurrentSecond) {
    // Both local and GMT forms must be a date and time to the second, with nothing after them.
    std::regex form(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    EXPECT_TRUE(std::regex_match(CTime::getLocalTime(), form));
    EXPECT_TRUE(std::regex_match(CTime::getGMTTime(), form));
}

TEST(HelperDebugPrint, WritesOneLineCutAt4095Characters) {
    std::string log;
    // Log output is captured into the string so each line can be compared whole. Capture is
    // cleared before the last check because log goes out of scope when the test ends.
    host::log_capture(&log);
    _DebugPrint("value %d of %s", 7, "ten");
    EXPECT_EQ(log, "value 7 of ten\n");

    std::string longer(5000, 'a');
    log.clear();
    _DebugPrint("%s", longer.c_str());
    // 5000 characters are cut to 4095, and the newline is still added.
    EXPECT_EQ(log, std::string(4095, 'a') + "\n");

    // A cut through a multi-byte character drops the broken character.
    std::string text(4094, 'b');
    // 4094 plus 3 bytes: a cut at 4095 would keep one byte of the syllable, so the whole syllable
    // is dropped and the line holds 4094 characters.
    text += "\xea\xb0\x80";  // one Hangul syllable, 3 bytes
    log.clear();
    _DebugPrint("%s", text.c_str());
    host::log_capture(nullptr);
    EXPECT_EQ(log, std::string(4094, 'b') + "\n");
}

TEST(HelperFold, SplitsAtEveryCharacterOfTheSet) {
    struct Case {
        const char* text;
        const char* set;
        std::vector<std::string> want;
    } cases[] = {
        {",a,,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {"a b;c", " ;", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
        {"\xea\xb0\x80\xc2\xb7\xea\xb0\x81", "\xc2\xb7", {"\xea\xb0\x80", "\xea\xb0\x81"}},
    };
    // Empty pieces before, between and after separators are dropped, and an empty set leaves the
    // text whole. A multi-byte separator splits as one character without breaking the syllables
    // around it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(foldStringWithCharacterSet(c.text, c.set), c.want);
    }
}

// A w x h image whose pixel (x, y) holds y * 16 + x + 1.
host::Image numbered(int32_t w, int32_t h, int32_t orientation = 0) {
    // Values stay nonzero and distinct while w is at most 16, so each output pixel can be traced
    // to one source position.
    host::Image img(w, h);
    img.orientation = orientation;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) img.at(x, y) = static_cast<uint32_t>(y * 16 + x + 1);
    return img;
}

TEST(HelperImage, EmptyImageIsWhiteWithDefaultSizes) {
    // A side of 0 or below falls back to 10, and every pixel is 0xFFFFFFFF.
    host::Image img = createNewEmptyImageWithWidth(0, 5);
    EXPECT_EQ(img.width, 10);
    EXPECT_EQ(img.height, 5);
    for (uint32_t p : img.pixels) EXPECT_EQ(p, 0xFFFFFFFFu);
    img = createNewEmptyImageWithWidth(3, -2);
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 10);
}

TEST(HelperImage, ResizingTurnsTheBitmapUpright) {
    // For each orientation: where the bitmap's pixel (x, y) of a 3 x 2 image lands.
    struct Case {
        int32_t orientation;
        int32_t cw, ch;
        int32_t (*dx)(int32_t x, int32_t y);
        int32_t (*dy)(int32_t x, int32_t y);
    } cases[] = {
        {0, 3, 2, [](int32_t x, int32_t) { return x; }, [](int32_t, int32_t y) { return y; }},
        {1, 3, 2, [](int32_t x, int32_t) { return 2 - x; }, [](int32_t, int32_t y) { return 1 - y; }},
        {2, 2, 3, [](int32_t, int32_t y) { return y; }, [](int32_t x, int32_t) { return 2 - x; }},
        {3, 2, 3, [](int32_t, int32_t y) { return 1 - y; }, [](int32_t x, int32_t) { return x; }},
        {4, 3, 2, [](int32_t x, int32_t) { return 2 - x; }, [](int32_t, int32_t y) { return y; }},
        {5, 3, 2, [](int32_t x, int32_t) { return x; }, [](int32_t, int32_t y) { return 1 - y; }},
        {6, 2, 3, [](int32_t, int32_t y) { return y; }, [](int32_t x, int32_t) { return x; }},
        {7, 2, 3, [](int32_t, int32_t y) { return 1 - y; }, [](int32_t x, int32_t) { return 2 - x; }},
        {9, 3, 2, [](int32_t x, int32_t) { return x; }, [](int32_t, int32_t y) { return y; }},
    };
    // dx and dy give where source pixel (x, y) lands. Orientations 2, 3, 6 and 7 swap width and
    // height, and 9 is handled like 0. For orientation 1, pixel (0, 0) lands at (2, 1).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        host::Image src = numbered(3, 2, c.orientation);
        host::Image out = imageByResizing(src, 1.0);
        ASSERT_EQ(out.width, c.cw);
        ASSERT_EQ(out.height, c.ch);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(out.at(c.dx(x, y), c.dy(x, y)), src.at(x, y)) << x << "," << y;
    }
}

TEST(HelperImage, ResizingScalesAndCutsToIntegers) {
    host::Image src = numbered(3, 2);
    // Doubling maps output (5, 3) back to source (5 / 2, 3 / 2) = (2, 1).
    host::Image out = imageByResizing(src, 2.0);
    ASSERT_EQ(out.width, 6);
    ASSERT_EQ(out.height, 4);
    EXPECT_EQ(out.at(5, 3), src.at(2, 1));
    EXPECT_EQ(out.at(0, 0), src.at(0, 0));
    // Orientation 3 swaps the sides, but both are 5, so the result is 2 by 2 either way.
    out = imageByResizing(numbered(5, 5, 3), 0.5);  // 2.5 -> 2
    EXPECT_EQ(out.width, 2);
    EXPECT_EQ(out.height, 2);
    // A factor of zero or below gives an empty image.
    EXPECT_TRUE(imageByResizing(src, 0.0).empty());
    EXPECT_TRUE(imageByResizing(src, -1.0).empty());
}

TEST(HelperImage, ScalingAndCroppingCoversTheTarget) {
    // The source is scaled by the larger of the two factors so it covers the target, then centred
    // and cut to the target size.
    host::Image src = numbered(4, 2);
    // Same size: drawn unchanged.
    host::Image same = imageByScalingAndCroppingForSize(src, 4, 2);
    EXPECT_EQ(same.pixels, src.pixels);
    // 4x2 into 2x2: height factor 1 wins; width 4 centred at x = -1: middle columns.
    host::Image sq = imageByScalingAndCroppingForSize(src, 2, 2);
    ASSERT_EQ(sq.width, 2);
    ASSERT_EQ(sq.height, 2);
    EXPECT_EQ(sq.at(0, 0), src.at(1, 0));
    EXPECT_EQ(sq.at(1, 1), src.at(2, 1));
    // 4x2 into 4x4: factor 2 (height); 8 wide centred at x = -2: columns 1 and 2 doubled.
    host::Image big = imageByScalingAndCroppingForSize(src, 4, 4);
    ASSERT_EQ(big.width, 4);
    EXPECT_EQ(big.at(0, 0), src.at(1, 0));
    EXPECT_EQ(big.at(3, 3), src.at(2, 1));
    // 2x4 into 2x2: width factor 1 wins; centred vertically at y = -1: middle rows.
    host::Image tall = numbered(2, 4);
    host::Image crop = imageByScalingAndCroppingForSize(tall, 2, 2);
    EXPECT_EQ(crop.at(0, 0), tall.at(0, 1));
    EXPECT_EQ(crop.at(1, 1), tall.at(1, 2));
    // Equal factors: at the origin, plainly scaled.
    host::Image up = imageByScalingAndCroppingForSize(src, 8, 4);
    EXPECT_EQ(up.at(7, 3), src.at(3, 1));
    // A zero target side gives an empty image.
    EXPECT_TRUE(imageByScalingAndCroppingForSize(src, 0, 4).empty());
}

TEST(HelperSns, EveryCallIsUnsupported) {
    // Each call returns -16 whatever its arguments; the void calls need only return.
    EXPECT_EQ(RZ_snsInitialize(0, nullptr, "key", "secret"), -16);
    EXPECT_EQ(RZ_snsLogin(0), -16);
    EXPECT_EQ(RZ_snsIsConnected(0), -16);
    EXPECT_EQ(RZ_snsLikeFanPageForLocale(0, "t", "l"), -16);
    RZ_snsUninitialize(0);
    RZ_snsLogout(0);
    RZ_snsSetProperty(0, 2, nullptr);
}

}  // namespace
