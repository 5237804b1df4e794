// The UI's textured primitives through the recorded GL draws: the list scroll bar and its thumb
// at every position, the button box and its focus frame, the paper box outlines, and centred
// rich text with its height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/s_ui.h"
#include "support/ui_fixture.h"

namespace {

using glrec::Draw;
using uitest::Quad;
using uitest::QuadOf;

class UiTextured : public uitest::UiTest {
protected:
    void InstallPacks() {
        std::string error;
        ASSERT_TRUE(testsupport::InstallSamplePacks(&error)) << error;
    }
    // The colour of a recorded draw as 0..255 channels.
    static std::vector<int> Rgba(const Draw& d) {
        std::vector<int> c;
        for (int i = 0; i < 4; ++i) c.push_back((d.color[i] * 255 + 32768) / 65536);
        return c;
    }
};

TEST_F(UiTextured, ScrollBarThumbAtEveryPosition) {
    struct Case {
        int32_t height, total, page;
    } cases[] = {{100, 12, 3}, {57, 10, 1}, {40, 100, 7}, {200, 11, 10}, {30, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.total << " " << c.page);
        const int32_t x = 300, y = 20;
        const int32_t top = y + 1, bottom = y + c.height - 2;  // the thumb's area
        int32_t lastTop = top - 1;
        for (int32_t position = 0; position <= c.total - c.page; ++position) {
            std::vector<Draw> d = Record([&] { UI_DrawScrollBar(x, y, c.height, position, c.total, c.page, 0); });
            ASSERT_EQ(d.size(), 8u);
            EXPECT_EQ(QuadOf(d[0]).x, x);
            EXPECT_EQ(QuadOf(d[0]).y, y);
            EXPECT_EQ(QuadOf(d[0]).w, 5);
            EXPECT_EQ(QuadOf(d[0]).h, c.height);
            EXPECT_EQ(Rgba(d[0]), (std::vector<int>{0xAA, 0xAA, 0xAA, 0xFF}));
            // The thumb: a point, two points, the body, two points, a point.
            const int32_t t = static_cast<int32_t>(QuadOf(d[1]).y);
            const int32_t end = static_cast<int32_t>(QuadOf(d[5]).y);  // its last row
            EXPECT_EQ(QuadOf(d[1]).x, x + 2);
            EXPECT_EQ(QuadOf(d[2]).x, x + 1);
            EXPECT_EQ(QuadOf(d[3]).x, x + 3);
            EXPECT_EQ(QuadOf(d[4]).y, t + 2);
            EXPECT_EQ(QuadOf(d[4]).h, end - t - 3);
            EXPECT_EQ(QuadOf(d[6]).y, end - 1);
            EXPECT_EQ(Rgba(d[4]), (std::vector<int>{255, 255, 255, 255}));
            EXPECT_GE(end - t + 1, 6);
            EXPECT_GE(t, top);
            EXPECT_LE(end, bottom);
            EXPECT_GE(t, lastTop);
            lastTop = t;
            if (position == 0) { EXPECT_EQ(t, top); }
            // The last position puts the thumb's bottom on the area's bottom pixel.
            if (position == c.total - c.page) { EXPECT_EQ(end, bottom); }
        }
    }
    // The worked example: 98 pixels of area, 10 positions, a thumb of 24 and a step of 8.22.
    std::vector<Draw> middle = Record([] { UI_DrawScrollBar(300, 20, 100, 4, 12, 3, 0); });
    EXPECT_EQ(QuadOf(middle[1]).y, 21 + 4 * 822 / 100);
    middle = Record([] { UI_DrawScrollBar(300, 20, 100, 5, 12, 3, 0); });
    EXPECT_EQ(QuadOf(middle[1]).y, 21 + 98 - 4 * 822 / 100 - 24);  // counted from the bottom
    // Nothing when everything fits, and nothing for modes other than 0.
    EXPECT_TRUE(Record([] { UI_DrawScrollBar(300, 20, 100, 0, 5, 5, 0); }).empty());
    EXPECT_TRUE(Record([] { UI_DrawScrollBar(300, 20, 100, 0, 12, 3, 1); }).empty());
}

TEST_F(UiTextured, ButtonBoxesAndTheirFocus) {
    InstallPacks();
    const SPRITE* picture = SNASYS_GetSprite(9, 148);
    ASSERT_NE(picture, nullptr);
    const int32_t w = picture->nWidth, h = picture->nHeight;
    // Style 0: a white box padded by 1, nothing else textured.
    std::vector<Draw> plain = Record([] { UI_DrawButtonEx(0, 148, 200, 100, 1); });
    ASSERT_EQ(plain.size(), 1u);
    const Quad box = QuadOf(plain[0]);
    EXPECT_EQ(box.x, 200 - (w >> 1) - 2);
    EXPECT_EQ(box.y, 100 - (h >> 1) - 1);
    EXPECT_EQ(box.w, w + 4);
    EXPECT_EQ(box.h, h + 2);
    EXPECT_EQ(Rgba(plain[0]), (std::vector<int>{255, 255, 255, 255}));
    // Style 1 focused: padded by 2 and framed twice, with lines above and below.
    std::vector<Draw> focused = Record([] { UI_DrawButtonEx(1, 148, 200, 100, 1); });
    ASSERT_EQ(focused.size(), 5u);
    const Quad b = QuadOf(focused[0]);
    EXPECT_EQ(b.h, h + 4);
    EXPECT_EQ(QuadOf(focused[1]).x, b.x - 1);
    EXPECT_EQ(QuadOf(focused[1]).w, b.w + 2);
    EXPECT_EQ(Rgba(focused[1]), (std::vector<int>{255, 255, 0, 255}));
    EXPECT_EQ(QuadOf(focused[2]).x, b.x - 2);
    EXPECT_EQ(QuadOf(focused[2]).h, b.h + 4);
    EXPECT_EQ(Rgba(focused[2]), (std::vector<int>{0xCE, 0xC5, 0x08, 255}));
    EXPECT_EQ(focused[3].mode, static_cast<unsigned>(GL_LINES));
    EXPECT_EQ(QuadOf(focused[3]).y, b.y - 2);
    EXPECT_EQ(QuadOf(focused[3]).w, b.w - 1);
    EXPECT_EQ(QuadOf(focused[4]).y, b.y + b.h + 1);
    EXPECT_EQ(Record([] { UI_DrawButtonEx(1, 148, 200, 100, 0); }).size(), 1u);
    EXPECT_TRUE(Record([] { UI_DrawButtonEx(1, 1000, 200, 100, 1); }).empty());  // no such sprite
}

TEST_F(UiTextured, PaperBoxOutlineColours) {
    struct Case {
        int32_t style;
        std::vector<int> rgba;
    } cases[] = {{0, {138, 121, 102, 255}}, {5, {157, 155, 130, 255}}, {10, {122, 97, 85, 255}}, {1, {121, 100, 76, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        std::vector<Draw> d = Record([&] { UI_DrawPaperBox(c.style, 10, 20, 30, 40); });
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_LINE_LOOP));
        EXPECT_EQ(QuadOf(d[0]).x, 10);
        EXPECT_EQ(QuadOf(d[0]).w, 30);
        EXPECT_EQ(Rgba(d[0]), c.rgba);
    }
}

TEST_F(UiTextured, TextOnCentreReturnsItsHeight) {
    GRP_nColor = GRP_procGetPixelFromRGB(255, 0, 0);
    struct Case {
        const char* text;
        int32_t lines;
    } cases[] = {{"one", 1}, {"one&Ntwo", 2}, {"a&Nb&Nc&Nd", 4}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t height = 0;
        std::vector<Draw> d = Record([&] { height = UI_DrawTextOnCenter(c.text, 100, 10); });
        EXPECT_EQ(height, (c.lines + 2) * 13 - 2);
        ASSERT_EQ(d.size(), static_cast<size_t>(c.lines));
        if (d.empty()) continue;
        // Centred on the software display in GRP_nColor.
        EXPECT_EQ(QuadOf(d[0]).x, (GRP_nDisplayW - 100) >> 1);
        EXPECT_EQ(QuadOf(d[0]).y, (GRP_nDisplayH - (height + 10)) >> 1);
        EXPECT_EQ(d[0].color[1], 0);
        EXPECT_GT(d[0].color[0], 0xF000);
    }
    EXPECT_EQ(SGL_CLIP[0], -1);
}

}  // namespace
