// The compact money form as recorded draws over the sample bundle: the parts shown, their widths
// and steps, the alignments, the boxes behind it and the coins' shift beside font 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_fixture.h"
#include "world/s_money.h"

namespace {

using glrec::Draw;
using uitest::Quad;
using uitest::QuadOf;

class CompactMoney : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GRPX_ReSetClip();
        IMGSYS_UnitLoad(2);
        ASSERT_NE(IMGSYS_GetLoc(6, 88), nullptr);
    }
    static std::vector<Draw> Drawn(uint32_t amount, int x, int y, int box, int align, int font, int all) {
        return Record([=] { DrawMoney(amount, x, y, box, align, font, 0, all); });
    }
};

TEST_F(CompactMoney, OnlyThePartsAboveZeroAreShownUnlessAllAreAsked) {
    const int extra[3] = {19, 20, 17};
    const struct {
        uint32_t amount;
        int all;
        std::vector<std::string> figures;  // gold, silver, copper; empty: not shown
    } cases[] = {
        {8040609, 0, {"804", "6", "9"}},
        {5, 0, {"", "", "5"}},
        {5, 1, {"0", "0", "5"}},
        {10000, 0, {"1", "", ""}},
        {4294967295u, 0, {"429,496", "72", "95"}},
        {120300, 0, {"12", "3", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        int width = 0, shown = 0;
        for (int k = 0; k < 3; ++k) {
            if (c.figures[static_cast<size_t>(k)].empty()) continue;
            width += TextWidth(c.figures[static_cast<size_t>(k)].c_str()) + extra[k];
            ++shown;
        }
        EXPECT_EQ(GetMoneySizeWidth(c.amount, 1, c.all), width);
        const std::vector<Draw> d = Drawn(c.amount, 100, 50, 2, 0, 1, c.all);
        ASSERT_EQ(d.size(), static_cast<size_t>(2 * shown));
        // Left to right: the figure, 2 px, the coin, 17 px on.
        double x = 100;
        size_t i = 0;
        for (int k = 0; k < 3; ++k) {
            const std::string& figure = c.figures[static_cast<size_t>(k)];
            if (figure.empty()) continue;
            const Quad text = QuadOf(d[i]);
            EXPECT_EQ(text.x, x) << k;
            EXPECT_EQ(text.y, 50) << k;
            x += TextWidth(figure.c_str()) + 2;
            const IMGLOC* coin = IMGSYS_GetLoc(6, 88 + k);
            const Quad icon = QuadOf(d[i + 1]);
            EXPECT_EQ(icon.x, x + coin->ox) << k;
            EXPECT_EQ(icon.y, 50 + coin->oy) << k;
            EXPECT_EQ(icon.w, coin->w) << k;
            x += 17;
            i += 2;
        }
    }
}

TEST_F(CompactMoney, NothingIsDrawnOrMeasuredForNoMoney) {
    EXPECT_EQ(GetMoneySizeWidth(0, 1, 0), 0);
    EXPECT_EQ(GetMoneySizeWidth(0, 1, 1), 0);
    EXPECT_TRUE(Drawn(0, 100, 50, 0, 0, 1, 1).empty());
}

TEST_F(CompactMoney, AlignmentsBoxesAndTheCoinsShiftBesideFontThree) {
    const uint32_t amount = 5;  // one part: the figure and a coin
    const IMGLOC* coin = IMGSYS_GetLoc(6, 90);
    const struct {
        int align, font, box;
        int offset;       // from x, in widths W of the form, or -1 px for an unknown alignment
        int shift;        // the coin's drop
        size_t behind;    // draws of the box before the form
    } cases[] = {
        {0, 1, 2, 0, 0, 0}, {1, 1, 2, -2, 0, 0}, {2, 1, 2, -1, 0, 0}, {7, 1, 2, 99, 0, 0},
        {0, 3, 2, 0, 1, 0}, {0, 1, 3, 0, 0, 10}, {0, 1, 0, 0, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "align " << c.align << " font " << c.font << " box " << c.box);
        const int w = GetMoneySizeWidth(amount, c.font, 0);
        ASSERT_EQ(w, TextWidth("5", c.font) + 17);
        const int offset = c.offset == 99 ? -1 : c.offset == -2 ? -w : c.offset == -1 ? -w / 2 : 0;
        const std::vector<Draw> d = Drawn(amount, 200, 80, c.box, c.align, c.font, 0);
        ASSERT_EQ(d.size(), c.behind + 2);
        const Quad text = QuadOf(d[c.behind]);
        const Quad icon = QuadOf(d[c.behind + 1]);
        EXPECT_EQ(text.x, 200 + offset);
        EXPECT_EQ(icon.x, 200 + offset + TextWidth("5", c.font) + 2 + coin->ox);
        EXPECT_EQ(icon.y, 80 + c.shift + coin->oy);
        if (c.box == 3) {
            // A speech bubble as wide as the form and a line of the font high.
            const Quad fill = QuadOf(d[0]);
            EXPECT_EQ(fill.x, 200 + offset);
            EXPECT_EQ(fill.w, w);
            EXPECT_EQ(fill.h, GRPX_GetFontHeight(c.font));
        } else if (c.box == 0) {
            // The money box ends at x: its middle, left end and right end.
            const IMGLOC* left = IMGSYS_GetLoc(2, 32);
            const IMGLOC* right = IMGSYS_GetLoc(2, 33);
            const Quad middle = QuadOf(d[0]);
            EXPECT_EQ(middle.x, 200 - w + left->w);
            EXPECT_EQ(middle.y, 79);
            EXPECT_EQ(middle.w, w - left->w - right->w);
            EXPECT_EQ(QuadOf(d[1]).x, 200 - w + left->ox);
            EXPECT_EQ(QuadOf(d[2]).x + QuadOf(d[2]).w, 200 + right->ox);
        }
    }
}

}  // namespace

namespace {

class FullMoney : public CompactMoney {};

// Right to left from x - 8: the copper coin ending there, 16 px on the copper figure ending there,
// its width + 2 on the silver coin, and so on; every part is drawn, zero or not.
TEST_F(FullMoney, AllThreePartsAreDrawnRightToLeftWithTheirSteps) {
    const struct {
        uint32_t amount;
        std::vector<std::string> figures;  // gold, silver, copper
    } cases[] = {
        {5, {"0", "0", "5"}},
        {8040609, {"804", "6", "9"}},
        {0, {"0", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        int size = 62;
        for (const std::string& f : c.figures) size += TextWidth(f.c_str());
        EXPECT_EQ(MONEY_GetSize(c.amount), size);
        for (int align : {1, 0, 2}) {
            SCOPED_TRACE(align);
            const int start = align == 1 ? 300 : align == 0 ? 300 + size : 300 + size / 2;
            const std::vector<Draw> d = Record([&] { MONEY_Draw(c.amount, 300, 60, 2, 0, align, 3, 0); });
            ASSERT_EQ(d.size(), 6u);
            int x = start - 8;
            for (int k = 2, i = 0; k >= 0; --k, i += 2) {
                const IMGLOC* coin = IMGSYS_GetLoc(6, 88 + k);
                const Quad icon = QuadOf(d[static_cast<size_t>(i)]);
                EXPECT_EQ(icon.x + icon.w, x + coin->ox) << k;
                EXPECT_EQ(icon.y, 60 + coin->oy) << k;
                x -= 16;
                const std::string& figure = c.figures[static_cast<size_t>(k)];
                const Quad text = QuadOf(d[static_cast<size_t>(i + 1)]);
                EXPECT_EQ(text.x, x - TextWidth(figure.c_str())) << k;
                x -= TextWidth(figure.c_str()) + 2;
            }
        }
    }
}

TEST_F(FullMoney, TheBoxStandsLeftOfXUnlessMode2AndHiddenDrawsNothing) {
    EXPECT_TRUE(Record([] { MONEY_Draw(5, 300, 60, 0, 1, 1, 1, 0); }).empty());
    const std::vector<Draw> d = Record([] { MONEY_Draw(5, 300, 60, 0, 0, 1, 1, 0); });
    ASSERT_EQ(d.size(), 9u);
    const IMGLOC* left = IMGSYS_GetLoc(2, 32);
    const IMGLOC* right = IMGSYS_GetLoc(2, 33);
    const Quad middle = QuadOf(d[0]);
    EXPECT_EQ(middle.x, 300 - 168 + left->w);
    EXPECT_EQ(middle.y, 59);
    EXPECT_EQ(middle.w, 168 - left->w - right->w);
    EXPECT_EQ(QuadOf(d[1]).x, 300 - 168 + left->ox);
}

}  // namespace
