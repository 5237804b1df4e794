// The image font: glyph indices of both sets, widths with missing glyphs, drawing and recolouring
// with the sample font and with glyphs built here, and the font before it is loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/i_mem.h"
#include "graphics/i_graphic.h"
#include "graphics/i_sprite.h"
#include "host/host_paths.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"
#include "grp_fixture.h"
#include "support/sample_bundle.h"

namespace s_ui_imgfont_test {

namespace {

using grptest::rgb;

const uint16_t kBack = 0x1234;

class ImageFont : public grptest::SampleBundleScreen {
protected:
    void SetUp() override {
        SampleBundleScreen::SetUp();
        IMGFONT_Reset();
        fill_all(kBack);
    }
    void TearDown() override {
        IMGFONT_Reset();
        SampleBundleScreen::TearDown();
    }
    static int W(int glyph) { return IMGFONT_pSprite[glyph].nWidth; }
};

TEST(ImageFontIndex, BothSetsCaseAndSymbols) {
    struct Case {
        int ch, set, index;
    } cases[] = {
        {'0', 0, 0},   {'9', 0, 9},   {'A', 0, 10},  {'a', 0, 10},  {'Z', 0, 35},  {'z', 0, 35},
        {'0', 1, 36},  {'9', 1, 45},  {'A', 1, 46},  {'a', 1, 46},  {'z', 1, 71},  {'Q', 7, 62},
        {'/', 0, 72},  {'/', 1, 72},  {'%', 0, 73},  {':', 1, 74},  {'#', 0, 75},  {'*', 0, 76},
        {'+', 1, 77},  {',', 0, 78},  {'.', 0, 79},  {'?', 1, 80},  {'<', 0, 81},  {'>', 0, 82},
        {'-', 1, 83},  {' ', 0, -1},  {'!', 1, -1},  {'@', 0, -1},  {'[', 0, -1},  {0, 0, -1},
        {0xC3, 0, -1}, {-5, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(IMGFONT_GetIndex(c.ch, c.set), c.index) << c.ch << " in set " << c.set;
}

TEST_F(ImageFont, UnloadedFontHasNoGlyphsAndDrawsNothing) {
    EXPECT_EQ(IMGFONT_nSpriteSize, 0);
    EXPECT_EQ(IMGFONT_GetSprite('A', 0), nullptr);
    EXPECT_EQ(IMGFONT_GetCombatNumberBY(), nullptr);
    EXPECT_EQ(IMGFONT_GetCombatNumberSR(), nullptr);
    EXPECT_EQ(IMGFONT_GetCombatNumberSY(), nullptr);
    // One pixel a character and one between.
    EXPECT_EQ(IMGFONT_GetStringLength("AB 1", 0), 7);
    EXPECT_EQ(IMGFONT_DrawString("AB 1", 1, 20, 20, 0, COLOR_nValue[0]), 7);
    EXPECT_EQ(IMGFONT_DrawNumber(-42, 0, 20, 20, 1, COLOR_nValue[1]), 5);
    IMGFONT_DrawChar('7', 0, 30, 30, COLOR_nValue[3]);
    EXPECT_EQ(count(kBack), width() * height());
    EXPECT_EQ(IMGFONT_GetStringLength(nullptr, 0), 0);
    EXPECT_EQ(IMGFONT_GetStringLength("", 0), 0);
    EXPECT_EQ(IMGFONT_DrawString(nullptr, 0, 0, 0, 0, 0), 0);
}

TEST_F(ImageFont, SampleFontLoadsAll114Glyphs) {
    ASSERT_EQ(IMGFONT_Create(), 1);
    EXPECT_EQ(IMGFONT_nSpriteSize, 114);
    EXPECT_EQ(IMGFONT_GetSprite('a', 1), &IMGFONT_pSprite[46]);
    EXPECT_EQ(IMGFONT_GetCombatNumberBY(), &IMGFONT_pSprite[84]);
    EXPECT_EQ(IMGFONT_GetCombatNumberSR(), &IMGFONT_pSprite[94]);
    EXPECT_EQ(IMGFONT_GetCombatNumberSY(), &IMGFONT_pSprite[104]);
    // Every glyph draws something: the set is legible, not fillers.
    for (int i = 0; i < 114; ++i) {
        EXPECT_GT(IMGFONT_pSprite[i].nWidth, 0) << "glyph " << i;
        EXPECT_GE(IMGFONT_pSprite[i].nTopIndex, 1) << "glyph " << i;
    }
    // Loading again keeps one copy.
    const uint32_t used = MEM_GetUsedPoolSize();
    ASSERT_EQ(IMGFONT_Create(), 1);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
}

TEST_F(ImageFont, MissingFontFileLeavesTheFontUnloaded) {
    tmp.write("bundle/.keep", "");
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    EXPECT_EQ(IMGFONT_Create(), 0);
    EXPECT_EQ(IMGFONT_nSpriteSize, 0);
    EXPECT_EQ(IMGFONT_pSprite, nullptr);
}

TEST_F(ImageFont, StringWidthsCountMissingGlyphsAsOnePixel) {
    ASSERT_EQ(IMGFONT_Create(), 1);
    EXPECT_EQ(IMGFONT_GetStringLength("10", 0), W(1) + 1 + W(0));
    EXPECT_EQ(IMGFONT_GetStringLength("10", 1), W(37) + 1 + W(36));
    EXPECT_EQ(IMGFONT_GetStringLength("A B", 0), W(10) + 1 + 1 + 1 + W(11));
    EXPECT_EQ(IMGFONT_GetStringLength("a", 0), W(10));
    EXPECT_EQ(IMGFONT_GetStringLength("5%", 1), W(41) + 1 + W(73));
}

// Set 1 labels stand on a line with a gauge six rows under their top and a value 13 pixels after
// their start (the party card's "LV" and level): no glyph reaches the gauge's row, and the label's
// pixels end before the value's column.
TEST_F(ImageFont, SetOneLabelsKeepClearOfGaugeAndValue) {
    ASSERT_EQ(IMGFONT_Create(), 1);
    for (int i = IMGFONT_SET1_OFFSET; i < IMGFONT_SET1_OFFSET + 36; ++i)
        EXPECT_LE(IMGFONT_pSprite[i].nHeight, 6) << "glyph " << i;
    const int x = 20, y = 20;
    IMGFONT_DrawString("LV", 1, x, y, 0, COLOR_nValue[10]);
    const Box b = bounds(kBack);
    EXPECT_GT(b.w, 0);
    EXPECT_LE(b.x + b.w, x + 12);
    EXPECT_LE(b.y + b.h, y + 6);
}

TEST_F(ImageFont, AlignmentPlacesTheText) {
    ASSERT_EQ(IMGFONT_Create(), 1);
    const int width = IMGFONT_GetStringLength("HP", 0);
    struct Case {
        int alignment, left;
    } cases[] = {{0, 100}, {1, 100 - width}, {2, 100 - (width >> 1)}, {5, 100}};
    for (const Case& c : cases) {
        fill_all(kBack);
        EXPECT_EQ(IMGFONT_DrawString("HP", 0, 100, 40, c.alignment, COLOR_nValue[1]), width);
        const Box b = bounds(kBack);
        EXPECT_EQ(b.x, c.left) << "alignment " << c.alignment;
        EXPECT_EQ(b.w, width) << "alignment " << c.alignment;
        EXPECT_EQ(b.y, 40);
    }
}

TEST_F(ImageFont, NumberZeroDrawsTheGlyphOfZero) {
    ASSERT_EQ(IMGFONT_Create(), 1);
    EXPECT_EQ(IMGFONT_DrawNumber(0, 0, 10, 10, 0, COLOR_nValue[1]), W(0));
    const std::vector<uint16_t> number = screen();
    fill_all(kBack);
    IMGFONT_DrawChar('0', 0, 10, 10, COLOR_nValue[1]);
    EXPECT_EQ(screen(), number);
    EXPECT_LT(count(kBack), width() * height());
    fill_all(kBack);
    EXPECT_EQ(IMGFONT_DrawNumber(-305, 1, 10, 10, 0, COLOR_nValue[1]), IMGFONT_GetStringLength("-305", 1));
}

TEST_F(ImageFont, BlackKeepsTheGlyphColoursAndOtherColoursTakeTheInkEntry) {
    ASSERT_EQ(IMGFONT_Create(), 1);
    const uint16_t rim = rgb(0x4a, 0x30, 0x18), red = rgb(255, 0, 0);
    // Set 1: dark ink with a dark brown rim, keyed at entry 0.
    IMGFONT_DrawChar('8', 1, 10, 10, COLOR_nValue[1]);
    const int ink = count(0x0000), rims = count(rim);
    EXPECT_GT(ink, 0);
    EXPECT_GT(rims, 0);
    fill_all(kBack);
    IMGFONT_DrawChar('8', 1, 10, 10, red);
    EXPECT_EQ(count(red), ink);  // entry 1 took the colour
    EXPECT_EQ(count(rim), rims);
    EXPECT_EQ(count(0x0000), 0);
    // The glyph's own palette is back for the next draw.
    fill_all(kBack);
    IMGFONT_DrawChar('8', 1, 10, 10, COLOR_nValue[1]);
    EXPECT_EQ(count(0x0000), ink);
    // A string recolours every glyph.
    fill_all(kBack);
    IMGFONT_DrawString("LV 12", 0, 10, 10, 0, COLOR_nValue[5]);
    EXPECT_GT(count(static_cast<uint16_t>(COLOR_nValue[5])), 0);
    EXPECT_EQ(count(0x0000), 0);
}

// A sprite entry with its own palette, 1 bit a pixel.
std::vector<uint8_t> Entry1Bit(int w, int h, const std::vector<uint16_t>& palette, const std::vector<int>& pixels,
                               bool keyed) {
    std::vector<uint8_t> e = {static_cast<uint8_t>(0x01 | (keyed ? 0x80 : 0)), static_cast<uint8_t>(w),
                              static_cast<uint8_t>(h), 0, 0, 0, 0, static_cast<uint8_t>(palette.size() - 1)};
    for (uint16_t c : palette) {
        e.push_back(static_cast<uint8_t>(c & 255));
        e.push_back(static_cast<uint8_t>(c >> 8));
    }
    for (int y = 0; y < h; ++y) {
        uint8_t byte = 0;
        for (int x = 0; x < w; ++x) byte |= static_cast<uint8_t>(pixels[y * w + x] << (7 - x));
        e.push_back(byte);
    }
    return e;
}

TEST_F(ImageFont, GlyphsNotKeyedAtEntryZeroTakeTheColourInEntryZero) {
    // Glyph 10 ("A"): ink in entry 0 and the key in entry 1; glyph 11 ("B"): no key at all, both
    // entries drawn; glyph 12 ("C"): keyed at entry 0 with ink in entry 1.
    const uint16_t key = static_cast<uint16_t>(COLOR_nValue[2]), ink = rgb(0, 0, 200), paper = rgb(200, 200, 0);
    const std::vector<int> cross = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    IMGFONT_pSprite = static_cast<SPRITE*>(MEM_Malloc(114 * sizeof(SPRITE)));
    ASSERT_NE(IMGFONT_pSprite, nullptr);
    for (int i = 0; i < 114; ++i) SPR_Initialize(&IMGFONT_pSprite[i]);
    IMGFONT_nSpriteSize = 114;
    const std::vector<uint8_t> a = Entry1Bit(3, 3, {ink, key}, cross, true);
    const std::vector<uint8_t> b = Entry1Bit(3, 3, {ink, paper}, cross, false);
    const std::vector<uint8_t> c = Entry1Bit(3, 3, {key, ink}, {1, 0, 1, 0, 1, 0, 1, 0, 1}, true);
    ASSERT_EQ(SPR_Create(&IMGFONT_pSprite[10], a.data(), static_cast<uint32_t>(a.size())), 1);
    ASSERT_EQ(SPR_Create(&IMGFONT_pSprite[11], b.data(), static_cast<uint32_t>(b.size())), 1);
    ASSERT_EQ(SPR_Create(&IMGFONT_pSprite[12], c.data(), static_cast<uint32_t>(c.size())), 1);
    const uint16_t green = rgb(0, 255, 0);

    IMGFONT_DrawChar('A', 0, 0, 0, green);
    EXPECT_EQ(count(green), 4);  // the four corners of the cross (entry 0) take the colour
    EXPECT_EQ(count(key), 0);
    fill_all(kBack);
    IMGFONT_DrawChar('B', 0, 0, 0, green);
    EXPECT_EQ(count(green), 4);
    EXPECT_EQ(count(paper), 5);
    fill_all(kBack);
    IMGFONT_DrawChar('C', 0, 0, 0, green);
    EXPECT_EQ(count(green), 5);  // entry 1, the key stays transparent
    EXPECT_EQ(count(kBack), width() * height() - 5);
    // Black draws each glyph as it is.
    fill_all(kBack);
    IMGFONT_DrawString("ABC", 0, 0, 0, 0, COLOR_nValue[1]);
    EXPECT_EQ(count(ink), 4 + 4 + 5);
    EXPECT_EQ(count(paper), 5);
}

}  // namespace

}  // namespace s_ui_imgfont_test
