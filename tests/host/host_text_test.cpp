// The font files of platform text: with all of them text has fonts; each one missing or damaged
// is named with its package, and the system font is then not given out.
#include "host/host_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kSystemFolder = "/usr/share/fonts/truetype";
const char* const kSans = "liberation2/LiberationSans-Regular.ttf";
const char* const kSansBold = "liberation2/LiberationSans-Bold.ttf";
const char* const kFallback = "wqy/wqy-microhei.ttc";
const char* const kMarksBold = "dejavu/DejaVuSans-Bold.ttf";

class TextFonts : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("VELMAR_TEST_FONT_DIR");
        host::text_reset();
    }
    // Fonts are looked up in the test's folder from now on.
    void UseFolder() {
        setenv("VELMAR_TEST_FONT_DIR", tmp.path().c_str(), 1);
        host::text_reset();
    }
    // A copy of the system's font file in the test's folder.
    void Copy(const char* name) {
        fs::create_directories(fs::path(tmp.file(name)).parent_path());
        fs::copy_file(std::string(kSystemFolder) + "/" + name, tmp.file(name));
    }

    testsupport::TempDir tmp;
};

TEST_F(TextFonts, TheInstalledFontsAreUsable) {
    std::string error;
    EXPECT_TRUE(host::text_fonts_usable(&error)) << error;
    host::TextFont* font = host::text_font_system(12);
    ASSERT_NE(font, nullptr);
    host::text_font_release(font);
}

TEST_F(TextFonts, EachMissingOrDamagedFileIsNamedWithItsPackage) {
    struct Case {
        const char* what;
        std::vector<const char*> copied;
        const char* damaged;  // written as bytes that are no font
        std::vector<std::string> named, not_named;
        bool system_font;
    } cases[] = {
        {"no fonts", {}, nullptr,
         {std::string(kSans) + " (package fonts-liberation2)", std::string(kSansBold) + " (package fonts-liberation2)",
          std::string(kFallback) + " (package fonts-wqy-microhei)"},
         {}, false},
        {"no fallback", {kSans, kSansBold}, nullptr, {std::string(kFallback) + " (package fonts-wqy-microhei)"},
         {kSans, kSansBold}, true},
        {"a damaged system face", {kSansBold, kFallback}, kSans, {std::string(kSans) + " (package fonts-liberation2)"},
         {kSansBold, kFallback}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(tmp.path());
        fs::create_directories(tmp.path());
        for (const char* name : c.copied) Copy(name);
        if (c.damaged != nullptr) tmp.write(c.damaged, std::string(4096, '\x42'));
        UseFolder();
        std::string error;
        EXPECT_FALSE(host::text_fonts_usable(&error));
        EXPECT_EQ(error.rfind("no usable font for text: cannot open ", 0), 0u) << error;
        for (const std::string& named : c.named) EXPECT_NE(error.find(tmp.path() + "/" + named), std::string::npos) << error;
        for (const std::string& name : c.not_named) EXPECT_EQ(error.find(name), std::string::npos) << error;
        host::TextFont* font = host::text_font_system(12);
        EXPECT_EQ(font != nullptr, c.system_font);
        host::text_font_release(font);
    }
}

// The coverage of a text drawn in the bold system font at 28 pixels on a 40 x 40 bitmap.
std::vector<uint8_t> BoldCoverage(const std::string& text) {
    std::vector<uint8_t> pixels(40 * 40, 0);
    host::TextBitmap bitmap{pixels.data(), 40, 40, 40};
    host::TextFont* font = host::text_font_named("HelveticaNeue-Bold", 28);
    if (font == nullptr) return {};
    host::text_draw_at_point(font, text, bitmap, 2, 2);
    host::text_font_release(font);
    return pixels;
}

// The fallback face draws the check mark as a radical sign; the marks face, when it is there,
// draws the check mark itself. Without it the fallback's sign still shows.
TEST_F(TextFonts, ACheckMarkIsDrawnAsOneWhereTheMarksFaceIsThere) {
    fs::create_directories(tmp.path());
    for (const char* name : {kSans, kSansBold, kFallback}) Copy(name);
    UseFolder();
    const std::vector<uint8_t> without = BoldCoverage("\u2713"), radical = BoldCoverage("\u221a");
    ASSERT_FALSE(without.empty());
    EXPECT_GT(std::count_if(without.begin(), without.end(), [](uint8_t v) { return v > 128; }), 20);
    Copy(kMarksBold);
    host::text_reset();
    const std::vector<uint8_t> with = BoldCoverage("\u2713");
    EXPECT_GT(std::count_if(with.begin(), with.end(), [](uint8_t v) { return v > 128; }), 20);
    EXPECT_NE(with, without) << "the marks face's check mark";
    EXPECT_EQ(BoldCoverage("\u221a"), radical) << "other signs keep their faces";
}

}  // namespace
