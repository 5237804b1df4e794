// The software renderer on the CPU frame buffer: set-up, clip and display area, every primitive
// at exact pixels, strings and their anchors, and the saved screen.
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "grp_fixture.h"

namespace i_graphic_test {

using namespace grptest;

namespace {

const uint16_t kWhite = 0xFFFF;
const uint16_t kRed = 0xF800;

// Fixture on the shared screen that sets the drawing colour to white after set-up, so every
// primitive under test leaves kWhite and its pixels can be compared as a set of coordinates.
class Renderer : public GrpScreen {
protected:
    // The base set-up runs first because initialisation sets the colour back to black, as the
    // second initialisation in InitialisesFromTheFrameBuffer shows; setting white before it would
    // be lost.
    void SetUp() override {
        GrpScreen::SetUp();
        GRP_nColor = kWhite;
    }
    // Turning the list into a set makes the comparisons ignore order and any pixel written twice.
    std::set<std::pair<int, int>> white() const {
        auto v = where(kWhite);
        return {v.begin(), v.end()};
    }
};

// The table is reset on both sides so that neither this test nor the next sees hooks another test
// installed.
TEST(RendererSetup, FailsWithoutAScreenFrameBuffer) {
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    EXPECT_EQ(GRP_Initialize(), 0);  // the minimal set has no frame buffer
    RZ_grpResetTable();
}

// A screen frame buffer is installed here, so the failure can only come from the back buffer hook
// returning a zero handle.
TEST(RendererSetup, FailsWhenTheBackBufferCannotBeMade) {
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    ASSERT_EQ(RZ_cpufbInstall(64, 32), 1);
    __RZ_grpCreateOffScreenFrameBuffer = [](RZ_Int, RZ_Int) -> RZ_Handle { return 0; };
    EXPECT_EQ(GRP_Initialize(), 0);
    // Both the CPU frame buffer and the table are reset, so later fixtures start without this
    // test's failing hook.
    RZ_cpufbReset();
    RZ_grpResetTable();
}

// Bytes per line is 384 pixels times 2 bytes, or 768, and each end coordinate is the size minus
// one, since both ends of an area are inclusive.
TEST_F(Renderer, InitialisesFromTheFrameBuffer) {
    EXPECT_EQ(GRP_nBPP, 2u);
    EXPECT_EQ(GRP_nBPL, 768u);
    EXPECT_EQ(GRP_nScreenWidth, 384u);
    EXPECT_EQ(GRP_nScreenHeight, 256u);
    EXPECT_EQ(GRP_nRedMask, 0xF800u);
    EXPECT_EQ(GRP_nGreenMask, 0x07E0u);
    EXPECT_EQ(GRP_nBlueMask, 0x001Fu);
    EXPECT_EQ(GRP_procGetPixelFromRGB, &GRP_GetPixelFromRGB_565);
    EXPECT_EQ(GRP_procGetRGBFromPixel, &GRP_GetRGBFromPixel_565);
    EXPECT_EQ(GRP_procConvertPalette, &GRP_ConvertPalette_565);
    EXPECT_EQ(GRP_nDisplayBX, 0);
    EXPECT_EQ(GRP_nDisplayBY, 0);
    EXPECT_EQ(GRP_nDisplayW, 384);
    EXPECT_EQ(GRP_nDisplayH, 256);
    EXPECT_EQ(GRP_nDisplayEX, 383);
    EXPECT_EQ(GRP_nDisplayEY, 255);
    EXPECT_EQ(GRP_nClipBX, 0);
    EXPECT_EQ(GRP_nClipEY, 255);
    EXPECT_NE(GRP_BackFrameBuffer, 0);

    // A second initialisation empties the stacks and sets the colour back to black.
    GRP_AddFilter(1);
    GRP_AddColorTone(0, 0);
    GRP_SetDisplayArea(10, 10, 20, 20);
    ASSERT_EQ(GRP_Initialize(), 1);
    EXPECT_EQ(GRP_nColor, 0u);
    EXPECT_EQ(GRP_nFilterCount, 0);
    EXPECT_EQ(GRP_nColorToneCount, 0);
    EXPECT_EQ(GRP_nDisplayW, 384);
}

// Encoding keeps the top 5, 6 and 5 bits: (8, 4, 8) gives 1 << 11 | 1 << 5 | 1 = 0x0821. Decoding
// shifts them back without refilling the low bits, so white comes back as 248, 252, 248.
TEST_F(Renderer, Rgb565PixelRoutines) {
    EXPECT_EQ(GRP_GetPixelFromRGB_565(255, 255, 255), 0xFFFFu);
    EXPECT_EQ(GRP_GetPixelFromRGB_565(8, 4, 8), 0x0821u);
    EXPECT_EQ(GRP_GetPixelFromRGB_565(255, 0, 0), 0xF800u);
    uint32_t r, g, b;
    GRP_GetRGBFromPixel_565(0xFFFF, &r, &g, &b);
    EXPECT_EQ(r, 248u);
    EXPECT_EQ(g, 252u);
    EXPECT_EQ(b, 248u);
    GRP_GetRGBFromPixel_565(0x0821, &r, &g, &b);
    EXPECT_EQ(r, 8u);
    EXPECT_EQ(g, 4u);
    EXPECT_EQ(b, 8u);
    // The palette bytes are little-endian pairs, so 0x21, 0x08 reads as 0x0821.
    const uint8_t src[4] = {0x21, 0x08, 0x00, 0xF8};
    uint16_t dst[2] = {};
    GRP_ConvertPalette_565(dst, src, 2);
    EXPECT_EQ(dst[0], 0x0821);
    EXPECT_EQ(dst[1], 0xF800);
}

// Coordinates are relative to the display origin, and the clip drops anything outside it; at first
// both cover the whole 384 x 256 buffer.
TEST_F(Renderer, PixelsHonourTheClipAndTheOrigin) {
    GRP_DrawPixel(0, 0);
    GRP_DrawPixel(383, 255);
    GRP_DrawPixel(-1, 5);
    GRP_DrawPixel(384, 5);
    GRP_DrawPixel(5, 256);
    EXPECT_EQ(white(), (std::set<std::pair<int, int>>{{0, 0}, {383, 255}}));

    fill_all(0);
    // With the display area at (100, 50) and 50 x 40 in size, relative (49, 39) lands on (149,
    // 89), while x = 50 and x = -1 fall just outside.
    GRP_SetDisplayArea(100, 50, 50, 40);
    GRP_ResetClip();
    GRP_DrawPixel(0, 0);
    GRP_DrawPixel(49, 39);
    GRP_DrawPixel(50, 0);
    GRP_DrawPixel(-1, 0);
    EXPECT_EQ(white(), (std::set<std::pair<int, int>>{{100, 50}, {149, 89}}));

    fill_all(0);
    // The loop covers absolute 90..159 by 40..109, which takes in the whole clip 110..120 by
    // 60..70: 11 x 11 pixels, with both ends included.
    GRP_SetClip(110, 60, 120, 70);  // absolute coordinates
    for (int y = -10; y < 60; ++y)
        for (int x = -10; x < 60; ++x) GRP_DrawPixel(x, y);
    EXPECT_EQ(count(kWhite), 11 * 11);
    EXPECT_EQ(px(110, 60), kWhite);
    EXPECT_EQ(px(120, 70), kWhite);
    EXPECT_EQ(px(121, 70), 0);
}

TEST_F(Renderer, SetClipSortsCornersAndStaysInsideTheDisplayArea) {
    GRP_SetClip(50, 40, 10, 20);
    EXPECT_EQ(GRP_nClipBX, 10);
    EXPECT_EQ(GRP_nClipEX, 50);
    EXPECT_EQ(GRP_nClipBY, 20);
    EXPECT_EQ(GRP_nClipEY, 40);

    // Out-of-range corners are sorted and then clamped to the display area, which here is the
    // whole buffer.
    GRP_SetClip(-30, 500, 1000, -7);
    EXPECT_EQ(GRP_nClipBX, 0);
    EXPECT_EQ(GRP_nClipBY, 0);
    EXPECT_EQ(GRP_nClipEX, 383);
    EXPECT_EQ(GRP_nClipEY, 255);

    // An area of 100 x 50 at (20, 30) ends at 119 and 79, so a clip of 0..1000 is cut to exactly
    // those bounds.
    GRP_SetDisplayArea(20, 30, 100, 50);
    GRP_SetClip(0, 0, 1000, 1000);
    EXPECT_EQ(GRP_nClipBX, 20);
    EXPECT_EQ(GRP_nClipBY, 30);
    EXPECT_EQ(GRP_nClipEX, 119);
    EXPECT_EQ(GRP_nClipEY, 79);
    GRP_SetClip(40, 40, 45, 45);
    GRP_ResetClip();  // back to the display area, not to the previous clip
    EXPECT_EQ(GRP_nClipBX, 20);
    EXPECT_EQ(GRP_nClipEY, 79);
}

// The display area is cut to the frame buffer, so nothing drawn through it leaves the buffer.
TEST_F(Renderer, DisplayAreaIsClampedToTheBuffer) {
    GRP_SetDisplayArea(-10, -20, 1000, 1000);
    EXPECT_EQ(GRP_nDisplayBX, 0);
    EXPECT_EQ(GRP_nDisplayBY, 0);
    EXPECT_EQ(GRP_nDisplayEX, 383);
    EXPECT_EQ(GRP_nDisplayEY, 255);
    EXPECT_EQ(GRP_nDisplayW, 384);
    EXPECT_EQ(GRP_nDisplayH, 256);
    GRP_ResetClip();
    // Every one of these calls reaches far past the buffer, yet the count is exactly the buffer's
    // pixel count, so all of them were cut to it.
    GRP_FillRect(-100, -100, 5000, 5000);
    GRP_DrawLine(-500, -300, 900, 700);
    GRP_DrawHLine(-9999, 10, 9999);
    GRP_DrawVLine(10, -9999, 9999);
    EXPECT_EQ(count(kWhite), 384 * 256);

    // An area hanging over the bottom-right corner keeps only its part on the buffer.
    fill_all(0);
    // 300 + 200 passes the 384-pixel width, so the width becomes 384 - 300 = 84, and the height
    // 256 - 200 = 56.
    GRP_SetDisplayArea(300, 200, 200, 200);
    EXPECT_EQ(GRP_nDisplayW, 84);
    EXPECT_EQ(GRP_nDisplayH, 56);
    EXPECT_EQ(GRP_nDisplayEX, 383);
    EXPECT_EQ(GRP_nDisplayEY, 255);
    GRP_ResetClip();
    GRP_Clear(255, 0, 0);
    EXPECT_EQ(count(kRed), 84 * 56);
    EXPECT_EQ(px(300, 200), kRed);
    EXPECT_EQ(px(299, 200), 0);
    // Clear leaves its colour in GRP_nColor, so white has to be set again before drawing.
    GRP_nColor = kWhite;
    GRP_FillRect(0, 0, 500, 500);
    GRP_DrawLine(0, 0, 199, 199);
    GRP_DrawLine(199, 0, 0, 130);
    GRP_DrawRect(-5, -5, 300, 300);
    EXPECT_EQ(count(kWhite), 84 * 56);

    // An area wholly off the buffer draws nothing at all.
    fill_all(0);
    // The four areas lie past the right edge, past the bottom, wholly above and to the left
    // (ending at -10), and one has zero width. Each yields an empty area, so even a filtered fill
    // must draw nothing.
    for (auto area : std::vector<std::vector<int>>{{500, 0, 10, 10}, {0, 256, 10, 10}, {-50, -50, 40, 40}, {5, 5, 0, 7}}) {
        GRP_SetDisplayArea(area[0], area[1], area[2], area[3]);
        EXPECT_EQ(GRP_nDisplayW * GRP_nDisplayH, 0);
        GRP_ResetClip();
        GRP_Clear(255, 255, 255);
        GRP_DrawPixel(0, 0);
        GRP_DrawLine(-3, -3, 7, 4);
        GRP_DrawRect(0, 0, 5, 5);
        GRP_AddAlpha(50);
        GRP_FillRect(0, 0, 8, 8);
        // The pop matches the AddAlpha above it, so every pass starts with an empty filter stack.
        GRP_RemoveFilter();
    }
    EXPECT_EQ(count(0), 384 * 256);
}

TEST_F(Renderer, HorizontalAndVerticalRuns) {
    GRP_DrawHLine(20, 5, 10);  // ends in any order, both inclusive
    GRP_DrawVLine(3, 9, 7);
    std::set<std::pair<int, int>> expect;
    for (int x = 10; x <= 20; ++x) expect.insert({x, 5});
    for (int y = 7; y <= 9; ++y) expect.insert({3, y});
    EXPECT_EQ(white(), expect);

    // The clip spans 100..110. Only the run at y = 105 and the one at x = 100 cross it, with 11
    // pixels each; they share (100, 105), which gives 21.
    fill_all(0);
    GRP_SetClip(100, 100, 110, 110);
    GRP_DrawHLine(0, 105, 300);
    GRP_DrawHLine(0, 99, 300);
    GRP_DrawHLine(111, 105, 300);
    GRP_DrawVLine(100, 0, 300);
    GRP_DrawVLine(99, 0, 300);
    EXPECT_EQ(count(kWhite), 11 + 11 - 1);
    EXPECT_EQ(px(110, 105), kWhite);
    EXPECT_EQ(px(100, 110), kWhite);
    EXPECT_EQ(px(111, 105), 0);

    fill_all(0);
    GRP_ResetClip();
    // Runs take relative coordinates as well, so (0, 0)..(2, 0) lands on (50, 60)..(52, 60).
    GRP_SetDisplayArea(50, 60, 100, 100);
    GRP_ResetClip();
    GRP_DrawHLine(0, 0, 2);
    GRP_DrawVLine(0, 1, 2);
    EXPECT_EQ(white(), (std::set<std::pair<int, int>>{{50, 60}, {51, 60}, {52, 60}, {50, 61}, {50, 62}}));
}

TEST_F(Renderer, LinesAlongAnAxisUseTheRuns) {
    GRP_DrawLine(10, 10, 10, 20);
    EXPECT_EQ(count(kWhite), 11);
    for (int y = 10; y <= 20; ++y) EXPECT_EQ(px(10, y), kWhite);
    fill_all(0);
    GRP_DrawLine(20, 10, 10, 10);
    EXPECT_EQ(count(kWhite), 11);
    for (int x = 10; x <= 20; ++x) EXPECT_EQ(px(x, 10), kWhite);
}

// Both endpoints are always drawn, and a line and its reverse give the same set. With dx equal to
// dy, the step is taken along x.
TEST_F(Renderer, SlopedLinesStepLikeTheIntegerAlgorithm) {
    struct Case {
        int x0, y0, x1, y1;
        std::set<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},       // y is the major axis
        {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},           // tie goes to x
        {10, 10, 7, 13, {{10, 10}, {9, 11}, {8, 12}, {7, 13}}},
        {0, 3, 4, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 1}, {4, 0}}},
    };
    for (const Case& c : cases) {
        fill_all(0);
        GRP_DrawLine(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(white(), c.pixels) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST_F(Renderer, ClippedLinesRunBetweenTheFirstTwoAcceptedPoints) {
    GRP_SetClip(10, 10, 20, 20);
    struct Case {
        int x0, y0, x1, y1;
        std::set<std::pair<int, int>> pixels;
    };
    // The first case is clipped where x = 20, at y = 15 + 3 * 5 / 15 = 16, so it is drawn from
    // (15, 15) to (20, 16).
    const std::set<std::pair<int, int>> partial = {{15, 15}, {16, 15}, {17, 15}, {18, 16}, {19, 16}, {20, 16}};
    const Case cases[] = {
        {15, 15, 30, 18, partial},       // one end inside: from the left column to the right one
        {30, 18, 15, 15, partial},       // the same from the other end: the candidate order holds
        {0, 20, 20, 0, {{10, 10}}},      // touches the clip at a corner only: one pixel
        {0, 12, 12, 0, {}},              // passes the corner of the clip without touching it
        {0, 0, 4, 4, {}},                // only its extension would cross the clip
        {25, 30, 40, 12, {}},
    };
    for (const Case& c : cases) {
        fill_all(0);
        GRP_DrawLine(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(white(), c.pixels) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }

    // Far-off endpoints are no trouble.
    fill_all(0);
    // These endpoints lie at the limits of a 32-bit int, so the clip arithmetic is exercised where
    // a careless sum would overflow; the check only asks that something is drawn.
    GRP_DrawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX - 1);
    GRP_DrawLine(INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX);
    EXPECT_GT(count(kWhite), 0);

    // A line through the whole clip keeps every pixel inside it.
    fill_all(0);
    // This line crosses the clip square 10..20 from corner to corner.
    GRP_DrawLine(-40, -17, 90, 61);
    EXPECT_GT(count(kWhite), 5);
    for (auto [x, y] : where(kWhite)) {
        EXPECT_GE(x, 10);
        EXPECT_LE(x, 20);
        EXPECT_GE(y, 10);
        EXPECT_LE(y, 20);
    }
}

TEST_F(Renderer, RectanglesAndFills) {
    // An outline of 4 x 3 at (10, 20) covers x 10..13 and y 20..22, which makes 10 pixels in all.
    GRP_DrawRect(10, 20, 4, 3);
    EXPECT_EQ(white(), (std::set<std::pair<int, int>>{{10, 20}, {11, 20}, {12, 20}, {13, 20}, {10, 21}, {13, 21},
                                                      {10, 22}, {11, 22}, {12, 22}, {13, 22}}));
    fill_all(0);
    // Zero or negative sizes draw nothing, for outlines and for fills alike.
    GRP_DrawRect(10, 20, 0, 3);
    GRP_DrawRect(10, 20, 3, -1);
    GRP_FillRect(10, 20, 0, 3);
    GRP_FillRect(10, 20, 3, 0);
    EXPECT_EQ(count(kWhite), 0);

    // The fill covers x 5..11 and y 6..13, which is 7 x 8 = 56 pixels; (12, 13) lies one past the
    // right edge.
    GRP_FillRect(5, 6, 7, 8);
    EXPECT_EQ(count(kWhite), 56);
    EXPECT_EQ(px(5, 6), kWhite);
    EXPECT_EQ(px(11, 13), kWhite);
    EXPECT_EQ(px(12, 13), 0);

    // Under the clip only the overlap is filled; wholly outside nothing.
    fill_all(0);
    GRP_SetClip(100, 100, 119, 109);
    // The fill spans 90..109 by 95..104 and meets the clip 100..119 by 100..109 in 100..109 by
    // 100..104, which is 10 x 5 pixels.
    GRP_FillRect(90, 95, 20, 10);
    EXPECT_EQ(count(kWhite), 10 * 5);
    EXPECT_EQ(px(100, 100), kWhite);
    EXPECT_EQ(px(109, 104), kWhite);
    // One fill ends at 99 and the other starts at 120, so both lie just outside the clip.
    GRP_FillRect(0, 0, 100, 100);
    GRP_FillRect(120, 100, 5, 5);
    EXPECT_EQ(count(kWhite), 50);
    GRP_DrawRect(95, 95, 30, 30);  // its sides lie outside the clip
    EXPECT_EQ(count(kWhite), 50);
}

TEST_F(Renderer, ClearFillsTheDisplayAreaAndKeepsItsColour) {
    // The area covers absolute 10..39 by 10..29. The clip (0, 0)..(15, 15) is cut to 10..15 by
    // 10..15, or 6 x 6 pixels.
    GRP_SetDisplayArea(10, 10, 30, 20);
    GRP_SetClip(0, 0, 15, 15);  // Clear honours the clip like any fill
    GRP_Clear(255, 0, 0);
    EXPECT_EQ(GRP_nColor, 0xF800u);
    EXPECT_EQ(count(kRed), 6 * 6);
    GRP_ResetClip();
    GRP_Clear(0, 0, 255);
    EXPECT_EQ(count(0x001F), 30 * 20);
    // Relative (0, 0) is (10, 10), and it comes out blue because Clear left blue as the colour.
    GRP_DrawPixel(0, 0);
    EXPECT_EQ(px(10, 10), 0x001F);
}

TEST_F(Renderer, FlushPresentsTheFrame) {
    // The serial counts flushes, so it starts at 0 and becomes 1 after one flush.
    EXPECT_EQ(RZ_cpufbGetLastFrame().serial, 0u);
    GRP_Clear(0, 255, 0);
    GRP_Flush();
    GRP_Clear(255, 0, 0);  // drawing after the flush does not change the presented frame
    RZ_CpuFrame f = RZ_cpufbGetLastFrame();
    ASSERT_NE(f.pixels, nullptr);
    EXPECT_EQ(f.serial, 1u);
    EXPECT_EQ(f.width, 384);
    EXPECT_EQ(f.height, 256);
    EXPECT_EQ(f.pixels[0], 0x07E0);
    EXPECT_EQ(f.pixels[384 * 256 - 1], 0x07E0);
}

TEST_F(Renderer, StringAnchorsAndPen) {
    use_font();
    auto render = [&](const char* s, int x, int anchor) {
        fill_all(0);
        GRP_DrawString(s, x, 40, anchor);
        return std::vector<uint16_t>(pixels(), pixels() + 384 * 256);
    };
    // "AB C" is 21 pixels wide: right-anchored at 100 it starts at 80, centred at 90.
    EXPECT_EQ(FONT_GetStringWidth("AB C"), 21);
    // The measured width is one less than the sum of the pen steps (6 + 6 + 4 + 6 = 22 against
    // 21). Right anchoring starts at x - width + 1 = 80, and centring at 90 - 21 / 2 = 80.
    auto left80 = render("AB C", 80, 0);
    EXPECT_GT(count(kWhite), 0);
    EXPECT_EQ(render("AB C", 100, 1), left80);
    EXPECT_EQ(render("AB C", 90, 2), left80);
    EXPECT_EQ(render("AB C", 80, 7), left80);  // unknown anchors draw as left
    EXPECT_NE(render("AB C", 81, 0), left80);

    // Pen: 6 a character, 4 a space, 9 a two-byte character.
    fill_all(0);
    GRP_PutAsciiChar(80, 40, 'A');
    GRP_PutAsciiChar(86, 40, 'B');
    // 'C' starts at 96 = 86 + 6 for 'B' + 4 for the space.
    GRP_PutAsciiChar(96, 40, 'C');
    EXPECT_EQ(std::vector<uint16_t>(pixels(), pixels() + 384 * 256), left80);

    // In EUC-KR the syllable is the byte pair 0xB0A1, which is drawn by hand below, and the pen
    // then moves 9 to 39.
    std::string han = euckr("가") + "A";
    auto drawn = render(han.c_str(), 30, 0);
    fill_all(0);
    GRP_PutHanChar(30, 40, 0xB0A1);
    GRP_PutAsciiChar(39, 40, 'A');
    EXPECT_EQ(std::vector<uint16_t>(pixels(), pixels() + 384 * 256), drawn);

    // A sub-string draws only its bytes and measures them for the anchor.
    auto sub = [&](uint32_t start, uint32_t len, int x, int anchor) {
        fill_all(0);
        GRP_DrawSubString("xxHELLOyy", start, len, x, 40, anchor);
        return std::vector<uint16_t>(pixels(), pixels() + 384 * 256);
    };
    // With the rule above, right-anchoring "HELLO" (width 5 x 6 - 1 = 29) at 78 starts at 78 - 29
    // + 1 = 50.
    EXPECT_EQ(sub(2, 5, 50, 0), render("HELLO", 50, 0));
    EXPECT_EQ(sub(2, 5, 78, 1), render("HELLO", 50, 0));
    // Start 7 points at "yy", and a length of 100 is cut to the 2 bytes left. Start 9 is the
    // string's length, so nothing is drawn.
    EXPECT_EQ(sub(7, 100, 50, 0), render("yy", 50, 0));  // len is cut at the end
    EXPECT_EQ(sub(9, 1, 50, 0), render("", 50, 0));      // start at the end: nothing
    EXPECT_EQ(count(kWhite), 0);
}

TEST_F(Renderer, StringsFollowTheClipAndColour) {
    use_font();
    GRP_nColor = kRed;
    // The clip ends at column 102, while "WWW" starting at 100 runs well past it. The colour is
    // red, so no white pixel may appear.
    GRP_SetClip(0, 0, 102, 383);
    GRP_DrawString("WWW", 100, 10, 0);
    for (auto [x, y] : where(kRed)) EXPECT_LE(x, 102);
    EXPECT_GT(count(kRed), 0);
    EXPECT_EQ(count(kWhite), 0);
}

TEST_F(Renderer, SaveRestoreAndScroll) {
    // A pattern with a distinct value at every pixel.
    auto pattern = [](int x, int y) { return static_cast<uint16_t>((x * 7 + y * 389) & 0xFFFF); };
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x) set_px(x, y, pattern(x, y));
    // The display area and clip are set only to show that save, restore and scroll copy the whole
    // screen regardless.
    GRP_SetDisplayArea(10, 10, 20, 20);  // ignored by the whole-screen copies
    GRP_SetClip(12, 12, 14, 14);
    isSaveLcdOn = false;
    // The flag is cleared first so the check proves that SaveLCD sets it.
    GRP_SaveLCD();
    EXPECT_TRUE(isSaveLcdOn);
    fill_all(0x1234);
    GRP_RestoreLCD();
    // Sampling every third column of every fifth row keeps the check quick while still covering
    // the whole screen.
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 384; x += 3) ASSERT_EQ(px(x, y), pattern(x, y));

    struct Shift {
        int dx, dy;
    };
    // After each fill, scrolling copies the saved screen shifted by (dx, dy): (x, y) takes the
    // saved pixel at (x - dx, y - dy), and uncovered pixels keep 0x1234. For (5, -3), pixel (5, 0)
    // takes the saved (0, 3).
    for (Shift s : {Shift{5, -3}, Shift{-7, 4}, Shift{0, 6}, Shift{0, -1}, Shift{12, 0}, Shift{0, 0}}) {
        fill_all(0x1234);
        GRP_ScrollLCD(s.dx, s.dy);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 384; ++x) {
                int sx = x - s.dx, sy = y - s.dy;
                uint16_t expect = (sx >= 0 && sx < 384 && sy >= 0 && sy < 256) ? pattern(sx, sy) : 0x1234;
                ASSERT_EQ(px(x, y), expect) << "shift " << s.dx << "," << s.dy << " at " << x << "," << y;
            }
        }
    }
    // A shift of a whole screen or more changes nothing.
    fill_all(0x1234);
    // A shift of at least the width or height leaves no source pixel on screen, so nothing is
    // copied.
    GRP_ScrollLCD(384, 0);
    GRP_ScrollLCD(0, -256);
    GRP_ScrollLCD(-100000, 100000);
    EXPECT_EQ(count(0x1234), 384 * 256);
}

// --- other pixel sizes, on a frame buffer of our own -------------------------------------------

// A little-endian frame buffer of 3 or 4 bytes a pixel, pixel = 0x00RRGGBB.
struct WideBuffer {
    // Bytes per pixel: 3 or 4.
    int bytes = 4;
    int w = 16, h = 8;
    // Rows of w pixels with no padding, each pixel stored with its low byte first.
    std::vector<uint8_t> pixels;
} g_wide[2];

// A handle here is simply the address of a WideBuffer, cast back.
WideBuffer* wide(RZ_Handle fb) { return reinterpret_cast<WideBuffer*>(fb); }

// Both buffers are resized and zeroed to the given pixel size, then the platform hooks are pointed
// at them. Entry 0 is the screen for display 0, and every off-screen request returns entry 1
// whatever size is asked. The BPP hook reports bits, while GRP_nBPP later holds bytes.
void install_wide_platform(int bytes) {
    for (WideBuffer& b : g_wide) {
        b.bytes = bytes;
        b.pixels.assign(static_cast<size_t>(b.w * b.h * bytes), 0);
    }
    __RZ_GRP_GET_FRAME_BUFFER_POINTER = [](RZ_Handle fb) -> void* { return wide(fb)->pixels.data(); };
    __RZ_GRP_GET_FRAME_BUFFER_WIDTH = [](RZ_Handle fb) -> RZ_Int { return wide(fb)->w; };
    __RZ_GRP_GET_FRAME_BUFFER_HEIGHT = [](RZ_Handle fb) -> RZ_Int { return wide(fb)->h; };
    __RZ_GRP_GET_FRAME_BUFFER_BPL = [](RZ_Handle fb) -> RZ_Int { return wide(fb)->w * wide(fb)->bytes; };
    __RZ_GRP_GET_FRAME_BUFFER_BPP = [](RZ_Handle fb) -> RZ_Int { return wide(fb)->bytes * 8; };
    __RZ_grpGetScreenFrameBuffer = [](RZ_Int d) -> RZ_Handle { return d == 0 ? reinterpret_cast<RZ_Handle>(&g_wide[0]) : 0; };
    __RZ_grpCreateOffScreenFrameBuffer = [](RZ_Int, RZ_Int) -> RZ_Handle { return reinterpret_cast<RZ_Handle>(&g_wide[1]); };
    // The display info reports the screen's bits per pixel and bytes per line; every other field
    // stays zero.
    __RZ_grpGetDisplayInfo = [](RZ_Int, void* info) -> RZ_Int {
        RZ_GrpDisplayInfo d{};
        d.bpp = static_cast<uint32_t>(g_wide[0].bytes * 8);
        d.bpl = static_cast<uint32_t>(g_wide[0].w * g_wide[0].bytes);
        std::memcpy(info, &d, sizeof d);
        return 0;
    };
    // Pixels are packed as 0x00RRGGBB, matching the layout wide_px reads back.
    __RZ_grpGetPixelFromRGB = [](RZ_Int r, RZ_Int g, RZ_Int b) -> RZ_Int { return (r << 16) | (g << 8) | b; };
    __RZ_grpGetRGBFromPixel = [](RZ_Int p, RZ_Int* r, RZ_Int* g, RZ_Int* b) -> RZ_Int {
        *r = (p >> 16) & 255;
        *g = (p >> 8) & 255;
        *b = p & 255;
        return 0;
    };
}

// Reads only the screen buffer, entry 0, putting the pixel's bytes back together from the lowest
// byte up.
uint32_t wide_px(int x, int y) {
    const WideBuffer& b = g_wide[0];
    uint32_t v = 0;
    for (int i = 0; i < b.bytes; ++i) v |= static_cast<uint32_t>(b.pixels[static_cast<size_t>((y * b.w + x) * b.bytes + i)]) << (8 * i);
    return v;
}

TEST(RendererWidePixels, FourBytePixelsTakeEveryPath) {
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    install_wide_platform(4);
    ASSERT_EQ(GRP_Initialize(), 1);
    EXPECT_EQ(GRP_nBPP, 4u);
    EXPECT_EQ(GRP_procGetPixelFromRGB, &GRP_GetPixelFromRGB_Default);
    // With 4-byte pixels and no filter, the plain 4-byte copy routine is chosen.
    EXPECT_EQ(GRP_GetCopyPixelFunction(), &GRP_CopyPixel_Normal4);
    GRP_nColor = 0x00FF8040;
    GRP_FillRect(1, 1, 3, 2);
    // The line is a 45-degree diagonal, so it passes through (12, 2).
    GRP_DrawLine(10, 0, 13, 3);
    EXPECT_EQ(wide_px(1, 1), 0x00FF8040u);
    EXPECT_EQ(wide_px(3, 2), 0x00FF8040u);
    EXPECT_EQ(wide_px(4, 2), 0u);
    EXPECT_EQ(wide_px(12, 2), 0x00FF8040u);

    // Alpha 50 of (255, 128, 64) over black: each channel halved through the 5-bit table.
    GRP_AddAlpha(50);
    EXPECT_EQ(GRP_GetCopyPixelFunction(), &GRP_CopyPixel_Filter4);
    GRP_DrawPixel(6, 6);
    EXPECT_EQ(wide_px(6, 6), (124u << 16) | (64u << 8) | 32u);
    // Clears the filter stack so later checks draw without the alpha.
    GRP_InitializeFilter();

    // Palettes in the data files are RGB565 and come out in the platform's format.
    const uint8_t pal[2] = {0x00, 0xF8};
    uint32_t out = 0;
    GRP_procConvertPalette(&out, pal, 1);
    EXPECT_EQ(out, 0x00F80000u);
    RZ_grpResetTable();
    // The handles are zeroed because they still point into g_wide, and later screen tests must not
    // draw through them.
    GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
}

TEST(RendererWidePixels, OtherPixelSizesDrawOnlyPixelsAndSlopedLines) {
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    install_wide_platform(3);
    ASSERT_EQ(GRP_Initialize(), 1);
    EXPECT_EQ(GRP_nBPP, 3u);
    GRP_nColor = 0x00102030;
    // With 3-byte pixels the fill, the runs and the outline write nothing, which the byte loop
    // below checks.
    GRP_FillRect(0, 0, 4, 4);
    GRP_DrawHLine(0, 5, 10);
    GRP_DrawVLine(5, 0, 7);
    GRP_DrawRect(0, 0, 5, 5);
    for (uint8_t b : g_wide[0].pixels) ASSERT_EQ(b, 0);
    GRP_DrawPixel(15, 7);
    // The line from (0, 0) to (2, 1) steps down at its middle pixel, so (1, 1) is set and (1, 0)
    // is not.
    GRP_DrawLine(0, 0, 2, 1);
    EXPECT_EQ(wide_px(15, 7), 0x00102030u);
    EXPECT_EQ(wide_px(0, 0), 0x00102030u);
    EXPECT_EQ(wide_px(1, 1), 0x00102030u);
    EXPECT_EQ(wide_px(2, 1), 0x00102030u);
    EXPECT_EQ(wide_px(1, 0), 0u);
    EXPECT_EQ(wide_px(14, 7), 0u);
    RZ_grpResetTable();
    GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
}

}  // namespace

}  // namespace i_graphic_test
