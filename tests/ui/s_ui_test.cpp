// The UI's software drawing primitives at exact pixels: gauges (with the wide and thousandths
// rules), outlines, focus frames, text buttons, option and outlined texts, sprite digits; the
// boxes, frames and buttons built from the interface sprites of the sample bundle, with missing
// sprites skipped; the processing box's progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_filepack.h"
#include "engine/i_mem.h"
#include "graphics/i_snasys.h"
#include "grp_fixture.h"
#include "host/host_paths.h"
#include "support/engine_reset.h"
#include "support/sample_bundle.h"
#include "support/temp_dir.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"

namespace {

using grptest::rgb;

const uint16_t kInk = 0xFFFF;
const uint16_t kPaper = 0x0000;

class UiPrimitives : public grptest::SampleBundleScreen {
protected:
    void SetUp() override {
        SampleBundleScreen::SetUp();
        use_font();
        GRP_nColor = kInk;
        UI_nNetTimer = 0;
    }
    // The region (x, y, w, h) as rows of '#' (the colour) and '.' (anything else).
    std::vector<std::string> Art(int x, int y, int w, int h, uint16_t colour = kInk) const {
        std::vector<std::string> rows;
        for (int j = 0; j < h; ++j) {
            std::string r;
            for (int i = 0; i < w; ++i) r += px(x + i, y + j) == colour ? '#' : '.';
            rows.push_back(r);
        }
        return rows;
    }
    // Pixels of the colour in row y.
    int Run(int y, uint16_t colour) const {
        int n = 0;
        for (int x = 0; x < width(); ++x) n += px(x, y) == colour;
        return n;
    }
};

TEST_F(UiPrimitives, LeftGauge) {
    const uint16_t green = rgb(0, 255, 0);
    struct Case {
        int32_t width, value, maximum, filled;
    } cases[] = {
        {100, 50, 100, 50},
        {100, 100, 100, 100},              // equal: the whole width
        {100, 99, 100, 99},
        {100, 0, 100, 0},                  // nothing, not even an empty bar
        {100, 5, 0, 0},
        {100, 20000000, 40000000, 50},     // above 16777215: in thousandths
        {128, 16777215, 16777216, 127},    // value x width needs more than 32 bits
        {200, 16777215, 16777215, 200},
        {100, 20000000, 999, 0},           // a maximum below 1000 has no thousandths
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fill_all(kPaper);
        UI_DrawLeftGauge(10, 20, c.width, 2, c.value, c.maximum, green);
        EXPECT_EQ(Run(20, green), c.filled);
        EXPECT_EQ(Run(21, green), c.filled);
        EXPECT_EQ(Run(22, green), 0);
        if (c.filled > 0) {
            EXPECT_EQ(px(10, 20), green);
            EXPECT_EQ(GRP_nColor, green);  // the colour stays in use
        }
    }
}

TEST_F(UiPrimitives, Outlines) {
    struct Case {
        const char* what;
        void (*draw)(int32_t, int32_t, int32_t, int32_t);
        int w, h;
        std::vector<std::string> art;
    } cases[] = {
        {"cross", UI_DrawCrossRect, 6, 5, {".####.", "#....#", "#....#", "#....#", ".####."}},
        {"filled cross", UI_FillCrossRect, 6, 5, {".####.", "######", "######", "######", ".####."}},
        {"corners", UI_DrawRectPoint, 6, 5, {"#....#", "......", "......", "......", "#....#"}},
        {"solid cross", UI_DrawSolidCrossRect, 6, 5, {".####.", "##..##", "#....#", "##..##", ".####."}},
        {"balloon", UI_DrawBalloonRect, 7, 6, {"..###..", ".#...#.", "#.....#", "#.....#", ".#...#.", "..###.."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_all(kPaper);
        c.draw(10, 10, c.w, c.h);
        EXPECT_EQ(Art(9, 9, c.w + 2, c.h + 2),
                  [&] {
                      std::vector<std::string> framed{std::string(c.w + 2, '.')};
                      for (const std::string& r : c.art) framed.push_back("." + r + ".");
                      framed.push_back(std::string(c.w + 2, '.'));
                      return framed;
                  }());
    }
    for (auto [length, art] : {std::pair{8, "##.##.##.."}, {7, "##.##.#..."}, {1, "#........."}, {0, ".........."}}) {
        fill_all(kPaper);
        UI_DrawHDotLine(10, 10, length);
        EXPECT_EQ(Art(10, 10, 10, 1), std::vector<std::string>{art}) << length;
    }
}

TEST_F(UiPrimitives, FocusFrames) {
    const uint16_t outer = rgb(175, 197, 0), middle = rgb(255, 244, 7), inner = rgb(87, 87, 87);
    UI_DrawItemFocus(50, 50, 20, 10);
    EXPECT_EQ(px(49, 47), outer);   // balloon around (47, 47, 26, 16)
    EXPECT_EQ(px(48, 48), outer);
    EXPECT_EQ(px(47, 49), outer);
    EXPECT_EQ(px(49, 48), middle);  // solid cross around (48, 48, 24, 14)
    EXPECT_EQ(px(49, 49), middle);  // its inset corner point
    EXPECT_EQ(px(50, 49), inner);   // solid cross around (49, 49, 22, 12)
    EXPECT_EQ(px(50, 50), inner);
    EXPECT_EQ(px(51, 51), kPaper);  // the inside is left alone
    fill_all(kPaper);
    UI_DrawNormalSlotFocus(50, 50, 20, 10);
    EXPECT_EQ(px(51, 49), rgb(204, 197, 0));
    EXPECT_EQ(px(51, 50), rgb(255, 244, 7));
    EXPECT_EQ(px(50, 50), rgb(204, 197, 0));  // the balloon's inset corner point
    EXPECT_EQ(px(51, 51), rgb(255, 244, 7));  // the solid cross's
    EXPECT_EQ(px(52, 52), kPaper);
}

TEST_F(UiPrimitives, TextButtonsAndOptionTexts) {
    const uint16_t text = rgb(255, 0, 0), fill = rgb(0, 0, 255), focus = rgb(255, 246, 0);
    const int32_t w = FONT_GetStringWidth("Buy") + 8;
    for (auto [alignment, left] : {std::pair{0, 100}, {1, 100 - w}, {2, 100 - (w >> 1)}}) {
        SCOPED_TRACE(alignment);
        fill_all(kPaper);
        UI_DrawTextButton("Buy", 100, 40, alignment, 1, text, fill);
        EXPECT_EQ(px(left, 40), fill);
        EXPECT_EQ(px(left + w - 1, 57), fill);
        EXPECT_EQ(px(left + w, 40), focus);
        EXPECT_EQ(px(left - 2, 38), focus);
        EXPECT_EQ(px(left + w + 2, 40), kPaper);
        int ink = 0;
        for (int y = 42; y < 54; ++y)
            for (int x = left + 4; x < left + w - 4; ++x) ink += px(x, y) == text;
        EXPECT_GT(ink, 10);
    }
    // Unfocused: no yellow ring.
    fill_all(kPaper);
    UI_DrawTextButton("Buy", 100, 40, 0, 0, text, fill);
    EXPECT_EQ(count(focus), 0);

    const int32_t tw = FONT_GetStringWidth("Sound");
    fill_all(kPaper);
    UI_DrawOptionText("Sound", 100, 40, 1, 1);
    EXPECT_EQ(px(98, 39), rgb(161, 63, 231));
    EXPECT_EQ(px(100 + tw + 1, 53), rgb(161, 63, 231));
    EXPECT_EQ(px(96, 37), rgb(204, 197, 0));
    EXPECT_EQ(px(97, 38), rgb(255, 246, 0));
    EXPECT_GT(count(COLOR_nValue[0]), 10);
    fill_all(kPaper);
    UI_DrawOptionText("Sound", 100, 40, 0, 1);  // focus alone shows nothing but the text
    EXPECT_EQ(count(rgb(255, 246, 0)), 0);
    EXPECT_GT(count(COLOR_nValue[0]), 10);
}

TEST_F(UiPrimitives, BorderTextSurroundsEveryStroke) {
    const uint16_t text = rgb(255, 255, 255), border = rgb(167, 145, 134);
    UI_DrawBorderText(100, 50, "Wait", text, border, 1);
    const auto strokes = where(text);
    ASSERT_FALSE(strokes.empty());
    for (auto [x, y] : strokes) {
        EXPECT_GE(y, 44);  // centred text with its top at y - 6
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const uint16_t p = px(x + dx, y + dy);
                EXPECT_TRUE(p == text || p == border) << x + dx << "," << y + dy;
            }
    }
    EXPECT_GT(count(border), static_cast<int>(strokes.size()));
}

// A sprite entry of one colour, w x h, packed one bit a pixel.
std::vector<uint8_t> SolidEntry(int w, int h, uint16_t colour) {
    std::vector<uint8_t> e = {0x01, static_cast<uint8_t>(w), static_cast<uint8_t>(h), 0, 0, 0, 0, 1, 0, 0,
                              static_cast<uint8_t>(colour & 255), static_cast<uint8_t>(colour >> 8)};
    for (int y = 0; y < h; ++y)
        for (int b = 0; b < (w + 7) / 8; ++b) e.push_back(0xFF);
    return e;
}

TEST_F(UiPrimitives, NumbersOfDigitSprites) {
    // Digit d is d + 1 pixels wide.
    SPRITE digits[10];
    for (int d = 0; d < 10; ++d) {
        SPR_Initialize(&digits[d]);
        const std::vector<uint8_t> e = SolidEntry(d + 1, 3, kInk);
        ASSERT_EQ(SPR_Create(&digits[d], e.data(), static_cast<uint32_t>(e.size())), 1);
    }
    struct Case {
        uint32_t value;
        int alignment;
        const char* row;  // row 10 from x = 20
    } cases[] = {
        {1203, 0, "##.###.#.####......."},
        {1203, 1, "......."},          // right end at x: drawn left of 20
        {0, 0, "#..................."},
        {4294967295u, 0, "#####.###.##########.#####.##########.#######."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fill_all(kPaper);
        UI_DrawNumber(c.value, 20, 10, c.alignment, digits);
        const std::string row = c.row;
        EXPECT_EQ(Art(20, 10, static_cast<int>(row.size()), 1)[0], row);
    }
    fill_all(kPaper);
    UI_DrawNumber(1203, 20, 10, 1, digits);
    EXPECT_EQ(Art(7, 10, 14, 1)[0], "##.###.#.####.");  // 13 wide: 2 + 3 + 1 + 4 + 3 gaps
    fill_all(kPaper);
    UI_DrawNumber(1203, 20, 10, 2, digits);
    EXPECT_EQ(Art(14, 10, 14, 1)[0], "##.###.#.####.");  // half of 13 by shift: 6
    UI_DrawNumber(5, 0, 0, 0, nullptr);
    for (SPRITE& s : digits) SPR_Destroy(&s);
}

TEST_F(UiPrimitives, PaperBoxesOfTheInterfaceSprites) {
    InstallPacks();
    struct Case {
        int style;
        uint16_t edge;
    } cases[] = {{0, rgb(0x8a, 0x79, 0x66)}, {5, rgb(0x9d, 0x9b, 0x82)}, {10, rgb(0x7a, 0x61, 0x55)},
                 {3, rgb(0x9d, 0x9b, 0x82)}};  // any other style: the style-5 sprites
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        fill_all(kPaper);
        UI_DrawPaperBox(c.style, 20, 30, 40, 25);
        // The edges: top row and left column in the edge colour, right column and bottom row too.
        EXPECT_EQ(px(20, 30), c.edge);
        EXPECT_EQ(px(40, 30), c.edge);
        EXPECT_EQ(px(20, 40), c.edge);
        EXPECT_EQ(px(59, 40), c.edge);
        EXPECT_EQ(px(40, 54), c.edge);
        // Nothing outside, paper inside.
        EXPECT_EQ(px(19, 40), kPaper);
        EXPECT_EQ(px(60, 40), kPaper);
        EXPECT_EQ(px(40, 55), kPaper);
        EXPECT_NE(px(40, 42), kPaper);
    }
}

TEST_F(UiPrimitives, MissingSpritesAreSkipped) {
    // Without any pack: nothing is drawn, nothing is read.
    fill_all(kPaper);
    UI_DrawPaperBox(0, 20, 30, 40, 25);
    UI_DrawOutlineDeco(20, 30, 40, 25);
    UI_DrawGameMenuContentBox(20, 30, 40, 25, 0);
    UI_DrawMenuTextOutLine(84, 83, 20, 30, 40, 25);
    UI_DrawDirectionButton('A', 1, 20, 30);
    UI_DrawButtonEx(0, 148, 100, 100, 0);
    UI_DrawProcessing();
    EXPECT_EQ(count(kPaper), width() * height() - count(kInk) - count(rgb(167, 145, 134)));
    // With the packs: the last sprites of the pack (the arrow's pictures) are there, the ids
    // after them are not.
    InstallPacks();
    ASSERT_NE(SNASYS_GetSprite(9, 303), nullptr);
    ASSERT_EQ(SNASYS_GetSprite(9, 304), nullptr);
    fill_all(kPaper);
    UI_DrawMainPaperBox(183, 20, 30, 40, 25);  // sprites 186 and 187 are empty and skipped
    UI_DrawMenuTextOutLine(186, 185, 20, 30, 40, 25);
    EXPECT_GT(width() * height() - count(kPaper), 0);
}

TEST_F(UiPrimitives, FramesAndDecorations) {
    InstallPacks();
    const uint16_t gold = rgb(0xe0, 0xc0, 0x60), dark = rgb(0x58, 0x40, 0x28), light = rgb(0xc8, 0xa8, 0x70);
    // Each decoration sprite shows "##.##" in gold along its middle.
    auto run = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += i == 0 ? "##.##" : ".##.##";
        return s;
    };
    // Sprites 84 (5 x 3) along the top and bottom, centred: 6 of them over 40 pixels from x + 2.
    UI_DrawOutlineDeco(20, 30, 40, 25);
    EXPECT_EQ(Art(22, 31, 35, 1, gold)[0], run(6));
    EXPECT_EQ(Art(22, 55, 35, 1, gold)[0], run(6));
    EXPECT_EQ(px(57, 31), kPaper);
    // Sprites 83 (3 x 5) down the sides: 4 of them over 25 pixels from y + 1.
    for (int x : {21, 60}) {
        std::string side;
        for (int y = 30; y < 55; ++y) side += px(x, y) == gold ? '#' : '.';
        EXPECT_EQ(side, "." + run(4) + ".") << x;
    }
    // The content box: corners mirrored into each corner, edges of two pixels.
    fill_all(kPaper);
    UI_DrawGameMenuContentBox(100, 100, 50, 40, 0);
    for (auto [x, y] : {std::pair{102, 102}, {147, 102}, {102, 137}, {147, 137}}) EXPECT_EQ(px(x, y), gold) << x << "," << y;
    EXPECT_EQ(px(103, 107), gold);  // the corner's arm runs down from the top-left
    EXPECT_EQ(px(146, 107), gold);  // and mirrored on the right
    EXPECT_EQ(px(100, 120), dark);
    EXPECT_EQ(px(101, 120), light);
    EXPECT_EQ(px(148, 120), dark);
    EXPECT_EQ(px(120, 100), dark);
    EXPECT_EQ(px(120, 139), light);
    fill_all(kPaper);
    UI_DrawGameMenuContentBox(100, 100, 50, 40, 1);
    EXPECT_EQ(px(102, 102), kPaper);
    // The text outline: horizontal sprite along top and bottom, vertical down the sides.
    fill_all(kPaper);
    UI_DrawMenuTextOutLine(52, 46, 10, 10, 30, 20);
    EXPECT_EQ(px(20, 10), dark);
    EXPECT_EQ(px(20, 29), light);
    EXPECT_EQ(px(10, 20), dark);
    EXPECT_EQ(px(39, 20), light);
}

TEST_F(UiPrimitives, DirectionButtonsAndButtons) {
    InstallPacks();
    // Direction 3 mirrors direction 1's sprite about its origin.
    UI_DrawDirectionButton('<', 1, 20, 20);
    UI_DrawDirectionButton('>', 3, 80, 20);
    for (int dy = 0; dy < 14; ++dy)
        for (int dx = 0; dx < 14; ++dx) EXPECT_EQ(px(20 + dx, 20 + dy), px(80 - dx, 20 + dy)) << dx << "," << dy;
    EXPECT_NE(px(27, 27), kPaper);
    const int before = count(kPaper);
    UI_DrawDirectionButton('^', 2, 150, 20);
    EXPECT_EQ(count(kPaper), before);
    // The button's picture sits in its box; the end sprites close it left and right.
    fill_all(kPaper);
    const SPRITE* picture = SNASYS_GetSprite(9, 148);
    const SPRITE* end = SNASYS_GetSprite(9, 105);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(end, nullptr);
    UI_DrawButtonEx(0, 148, 100, 100, 0);
    const int bx = 100 - (picture->nWidth >> 1) - 2, by = 100 - (picture->nHeight >> 1) - 1;
    const int W = picture->nWidth + 4, H = picture->nHeight + 2;
    const int ey = by - ((end->nHeight - H) >> 1);
    const uint16_t face = rgb(0xf0, 0xe0, 0xa0), outline = rgb(0x30, 0x30, 0x30);
    EXPECT_EQ(px(bx + 2, by + 1), face);
    EXPECT_EQ(px(bx + 1, by + 1), kPaper);  // the white box is textured
    EXPECT_EQ(px(bx - end->nWidth, ey + 2), outline);
    EXPECT_EQ(px(bx + W + end->nWidth - 1, ey + 2), outline);
    EXPECT_EQ(px(bx + W, ey), outline);
    fill_all(kPaper);
    UI_DrawButtonEx(2, 148, 100, 100, 0);
    EXPECT_EQ(count(kPaper), width() * height());
}

TEST_F(UiPrimitives, ProcessingLightsOneMoreSegmentEachCall) {
    InstallPacks();
    const uint16_t on = rgb(0x40, 0xc0, 0x40);
    std::vector<int> lit;
    for (int i = 0; i < 12; ++i) {
        fill_all(kPaper);
        UI_DrawProcessing();
        lit.push_back(count(on) / 32);  // 8 x 4 lit pixels a segment
    }
    EXPECT_EQ(lit, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
    // The box is centred on the display with its label.
    const int x0 = (GRP_nDisplayW - 154) >> 1, y0 = (GRP_nDisplayH - 91) >> 1;
    EXPECT_EQ(px(x0, y0), rgb(0x7a, 0x61, 0x55));
    EXPECT_GT(count(rgb(255, 255, 255)), 20);
}

}  // namespace
