// The menu's shared drawing routines through the recorded GL draws: the gauge at a maximum of 0,
// above its maximum and with experience values that overflow 32-bit products; the rounded panel's
// edges in whole pieces and with a cut piece; item icons of the second sheet and their counts.
#include <gtest/gtest.h>

#include "touch/gl/touch_fixture.h"
#include "touch/w_TouchUIView.h"

namespace {

using touchtest::Draws;
using touchtest::HasBox;
using touchtest::SourceOf;

class MenuDrawing : public touchtest::TouchGl {};

TEST_F(MenuDrawing, TheGaugeKeepsItsBarInTheFrameAndNeverDividesByZero) {
    const IMGLOC* frame = IMGSYS_GetLoc(2, 4);
    const IMGLOC* bar = IMGSYS_GetLoc(2, 14);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->w, 98);
    struct Case {
        const char* what;
        int32_t maximum, current;
        int width;  // of the bar drawn; -1 the whole bar without an end cap
        const char* percent;
    } cases[] = {
        {"half", 200, 100, 49, "50%"},
        {"full", 200, 200, -1, "100%"},
        {"a maximum of 0", 0, 0, 0, "0%"},
        {"a maximum of 0 with a value", 0, 40, 0, "0%"},
        {"above the maximum", 100, 150, 98, "150%"},
        {"experience past 2^31 / 100", 40000000, 30000000, 73, "75%"},
        {"experience near the top of 32 bits", 2000000000, 1999999999, 97, "99%"},
        {"below zero", 100, -5, 0, "-5%"},
    };
    const int x = 100, y = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Draws d = Record([&] { TouchUIView_DrawGauge(&g_uiView, x, y, 2, c.maximum, c.current); });
        EXPECT_TRUE(HasBox(d, x, y, frame->w, frame->h)) << "the frame";
        for (const auto& draw : d) {
            const uitest::Quad b = touchtest::Box(draw);
            if (b.y == y + 1 && b.h == bar->h) {
                EXPECT_LE(b.x + b.w, x + 1 + bar->w + 2) << "nothing past the frame";
            }
        }
        if (c.width < 0) {
            EXPECT_TRUE(HasBox(d, x + 1, y + 1, bar->w, bar->h));
        } else {
            if (c.width > 0) {
                EXPECT_TRUE(HasBox(d, x + 1, y + 1, c.width, bar->h));
            }
            EXPECT_TRUE(HasBox(d, x + c.width, y + 1, 2, bar->h)) << "the end cap after the bar";
        }
        EXPECT_TRUE(HasBox(d, x + frame->w + 3, y - 2, TextWidth(c.percent), GRPX_GetFontHeight(1)))
            << "the percentage " << c.percent;
    }
}

// Edge pieces of the rounded panel as drawn: the top edge upright from x + 15, pieces of 16.
TEST_F(MenuDrawing, ThePanelEdgesAreWholePiecesAndOneCutToTheRest) {
    const IMGLOC* eh = IMGSYS_GetLoc(2, 46);
    const IMGLOC* ev = IMGSYS_GetLoc(2, 45);
    ASSERT_EQ(eh->w, 16);
    ASSERT_EQ(ev->h, 16);
    struct Case {
        int w, h;
        std::vector<int> top;  // widths of the top edge's pieces from the left
        std::vector<int> left;
    } cases[] = {
        {78, 62, {16, 16, 16}, {16, 16}},  // inner sides 48 and 32: whole pieces only
        {70, 51, {16, 16, 8}, {16, 5}},    // 40 and 21: a cut last piece
        {40, 40, {10}, {10}},              // shorter than one piece
    };
    const int x = 50, y = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const Draws d = Record([&] { TouchUIView_DrawRoundRect(x, y, c.w, c.h); });
        int at = x + 15;
        for (int w : c.top) {
            EXPECT_TRUE(HasBox(d, at, y, w, eh->h)) << "top piece at " << at;
            EXPECT_TRUE(HasBox(d, at, y + c.h - eh->h, w, eh->h)) << "bottom piece at " << at;
            at += w;
        }
        at = y + 15;
        for (int h : c.left) {
            EXPECT_TRUE(HasBox(d, x, at, ev->w, h)) << "left piece at " << at;
            EXPECT_TRUE(HasBox(d, x + c.w - ev->w, at, ev->w, h)) << "right piece at " << at;
            at += h;
        }
        EXPECT_EQ(GRPX_Rotate, 0);
    }
}

TEST_F(MenuDrawing, IconsOfTheSecondSheetAndTheirCounts) {
    const Draws one = Record([] { ITEM_DrawWithIcon(230, 40, 50, 1, 100, 0); });
    ASSERT_EQ(one.size(), 1u) << "a count of 1 draws no number";
    const touchtest::Source s = SourceOf(one[0], 5);
    EXPECT_EQ(s.x, 5 * 33 + 1);
    EXPECT_EQ(s.y, 1);
    EXPECT_EQ(s.w, 32);
    EXPECT_EQ(one[0].texture0, IMGSYS_GetGroup(5)->GetName());
    EXPECT_TRUE(HasBox(one, 40, 50, 32, 32));

    const Draws three = Record([] { ITEM_DrawWithIcon(230, 40, 50, 3, 100, 0); });
    EXPECT_GT(three.size(), 1u) << "a count of 3 is written beside the icon";
    EXPECT_TRUE(Record([] { ITEM_DrawWithIcon(230, 40, 50, 0, 100, 0); }).empty());
    EXPECT_TRUE(Record([] { ITEM_DrawWithIcon(-1, 40, 50, 3, 100, 0); }).empty());
    EXPECT_TRUE(Record([] { ITEM_DrawEx2(nullptr, 40, 50, 1); }).empty());

    const Draws half = Record([] { ITEM_DrawWithIcon(7, 40, 50, 1, 50, 0); });
    ASSERT_EQ(half.size(), 1u);
    EXPECT_TRUE(HasBox(half, 40, 50, 16, 16));
    EXPECT_EQ(GRPX_Scale, 100);
}

}  // namespace
