// The pick-up bubble as recorded draws over the sample bundle: kept on the map at its left and
// right edges with its tail following and pointing at the player, flipped above the player at the
// bottom edge, its rows of icons, names and money.
#include <gtest/gtest.h>

#include <vector>

#include "engine/i_appinfo.h"
#include "support/ui_fixture.h"
#include "touch/vp_control.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_mapview.h"

namespace {

using glrec::Draw;
using uitest::Quad;
using uitest::QuadOf;

constexpr int kPotion = 5, kSword = 7, kMoney = 0;
constexpr int kBubbleDraws = 10;  // fill, four edges, four corners, tail

class Bubble : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GRPX_ReSetClip();
        IMGSYS_UnitLoad(2);
        IMGSYS_UnitLoad(4);
        ASSERT_NE(IMGSYS_GetGroup(2), nullptr);
        OriginalDisplay_ConfigInfo(1, &OriginalDisplay_Info);
        ASSERT_FLOAT_EQ(OriginalDisplay_Info.fScaleX, 1.25f);
        ASSERT_FLOAT_EQ(OriginalDisplay_Info.fScaleY, 1.25f);
        // A 30 x 20 map: 600 x 400 once scaled.
        MAP_nW = 30;
        MAP_nH = 20;
        MAP_nDisplayBTX = MAP_nDisplayBTY = MAP_nDisplayBX = MAP_nDisplayBY = 0;
        ITEMSYSTEM_Reset();
        ITEMSYSTEM_Create();
        MAPITEMSYSTEM_Create();
    }
    void TearDown() override {
        MAPITEMSYSTEM_Unload();
        ITEMSYSTEM_Reset();
        MAP_nW = MAP_nH = 0;
        MAP_nDisplayBTX = MAP_nDisplayBTY = 0;
        UiTest::TearDown();
    }
    static ITEM* Lay(int id, int x, int y) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr);
        MAPITEMSYSTEM_Add(item, x, y);
        return item;
    }
    static std::vector<Draw> Frame() {
        return Record([] { MAPITEMSYSTEM_DrawMsg(); });
    }
};

// The bubble of one sword at a map pixel, made 60 px wide.
void Build(int x, int y) {
    MAPITEMSYSTEM_MakeMsg(x, y);
    ASSERT_EQ(MAPITEMSYSTEM_Msg.nCount, 1);
    MAPITEMSYSTEM_Msg.nWidth = 60;
}

TEST_F(Bubble, AtTheMapsLeftAndRightEdgesTheBubbleStaysOnTheScreenAndItsTailFollowsThePlayer) {
    // Scaled by 1.25: the player's x, the first visible column, then the bubble's left side on the
    // screen and its tail's offset from it. At the screen's edges the bubble keeps its frame whole
    // (12 px of corners and tail beyond its fill) 8 px in from the edge, and its tail stays 7 px
    // inside it.
    const struct {
        int x, firstColumn;
        double left;
        int tail;
    } cases[] = {
        {8, 0, 20, 7},      // 20 px over the left edge
        {24, 0, 20, 10},    // just on it
        {200, 0, 220, 30},  // the middle: centred
        {472, 6, 400, 53},  // 20 px over the right edge (600)
        {479, 6, 400, 53},  // the map's last pixel
    };
    const IMGLOC tail = *IMGSYS_GetLoc(2, 59);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        MAPITEMSYSTEM_Unload();
        Lay(kSword, c.x, 100);
        Build(c.x, 100);
        MAP_nDisplayBTX = c.firstColumn;
        const std::vector<Draw> d = Frame();
        ASSERT_GE(d.size(), static_cast<size_t>(kBubbleDraws));
        const Quad fill = QuadOf(d[0]);
        EXPECT_EQ(fill.x, c.left);
        EXPECT_EQ(fill.w, 60);
        EXPECT_EQ(fill.y, 138);  // 4 px under the feet, (100 + 8) x 1.25 + 4, through the view
        EXPECT_EQ(fill.h, 17);
        // Under the player, the tail stands over the bubble pointing up at the player (turned half
        // round, it reaches left of its anchor point).
        const Quad t = QuadOf(d[kBubbleDraws - 1]);
        EXPECT_EQ(t.x + t.w, c.left + c.tail + 7);
        EXPECT_EQ(t.y + t.h, 138 - 4);
        EXPECT_EQ(t.h, tail.h - 4);
    }
}

// A player near the screen's bottom on a map that runs on below it: kept on the screen, the bubble
// is pushed up over the player, so it is flipped and its tail points down at the player.
TEST_F(Bubble, PushedUpOverThePlayerByTheScreensBottomTheBubbleIsFlipped) {
    Lay(kSword, 200, 240);
    Build(200, 240);  // under the feet at (240 + 8) x 1.25 + 4 = 314; the map is 400 tall
    const std::vector<Draw> d = Frame();
    ASSERT_GE(d.size(), static_cast<size_t>(kBubbleDraws));
    const Quad fill = QuadOf(d[0]);
    EXPECT_EQ(fill.y, 320 - 12 - 17);  // its frame whole on the screen, over the anchor at 310
    const Quad t = QuadOf(d[kBubbleDraws - 1]);
    EXPECT_EQ(t.y, fill.y + 17 + 4);
}

// A pad button shown where the bubble would stand (the pad is drawn over the field and its
// messages): the bubble moves to the nearest free place beside or above it, its tail still
// pointing at the player.
TEST_F(Bubble, TheBubbleStandsBesideThePadsButtons) {
    Lay(kSword, 200, 100);
    Build(200, 100);  // fill (220, 138), 60 x 17
    uitest::ShownPadButton shop(VP_SHOP, 250, 120, 60, 60);
    std::vector<Draw> d = Frame();
    ASSERT_GE(d.size(), static_cast<size_t>(kBubbleDraws));
    EXPECT_EQ(QuadOf(d[0]).x, 250 - 12 - 60);
    EXPECT_EQ(QuadOf(d[0]).y, 138);
    // The player (250) stands under the bubble's frame: the tail stays, pointing up at its end.
    EXPECT_EQ(d.size(), static_cast<size_t>(kBubbleDraws + 2));
    // A wider button: above it is nearer than beside it, and the tail points down at the player.
    shop.Hide();
    {
        uitest::ShownPadButton wide(VP_SHOP, 240, 120, 60, 60);
        d = Frame();
        ASSERT_GE(d.size(), static_cast<size_t>(kBubbleDraws));
        EXPECT_EQ(QuadOf(d[0]).x, 220);
        EXPECT_EQ(QuadOf(d[0]).y, 120 - 12 - 17);
        EXPECT_EQ(d.size(), static_cast<size_t>(kBubbleDraws + 2));
    }
    // A hidden button takes no room.
    d = Frame();
    EXPECT_EQ(QuadOf(d[0]).x, 220);
}

TEST_F(Bubble, FiveOfSevenItemsAreListedAndNearTheBottomEdgeTheBubbleFlipsAboveThePlayer) {
    const IMGLOC tail = *IMGSYS_GetLoc(2, 59);
    const struct {
        int y, firstRow;
        double top;
        bool flipped;
    } cases[] = {
        {100, 0, 138, false},
        {312, 5, 215, true},  // 85 px tall: it would pass the map's scaled bottom (400)
        {280, 5, 215, true},  // (288 x 1.25 + 4) + 85 reaches 449
        {242, 5, 215, true},   // 4 + 85 rows below the anchor 312 would end on row 400
        {241, 5, 215, false},  // one pixel higher, it ends on row 399: it fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        MAPITEMSYSTEM_Unload();
        for (int i = 0; i < 7; ++i) Lay(i % 2 == 0 ? kPotion : kSword, 200 + i - 3, c.y - i);
        MAPITEMSYSTEM_MakeMsg(200, c.y);
        ASSERT_EQ(MAPITEMSYSTEM_Msg.nCount, 5);
        MAP_nDisplayBTY = c.firstRow;
        const std::vector<Draw> d = Frame();
        ASSERT_EQ(d.size(), static_cast<size_t>(kBubbleDraws + 5 * 2));
        const Quad fill = QuadOf(d[0]);
        EXPECT_EQ(fill.y, c.top);
        EXPECT_EQ(fill.h, 85);
        const Quad t = QuadOf(d[kBubbleDraws - 1]);
        // The tail points at the player: down from a bubble flipped above it, up from one under it.
        if (c.flipped) {
            EXPECT_EQ(t.y, c.top + 85 + 4);
        } else {
            EXPECT_EQ(t.y + t.h, c.top - 4);  // over the bubble, turned half round
        }
        EXPECT_EQ(t.h, tail.h - 4);
        // Rows 17 px apart: the icon at 60 % and the name.
        for (int r = 0; r < 5; ++r) {
            const Quad icon = QuadOf(d[static_cast<size_t>(kBubbleDraws + 2 * r)]);
            EXPECT_NEAR(icon.x, fill.x - 1, 0.5) << r;
            EXPECT_NEAR(icon.y, fill.y + 17 * r - 2, 0.5) << r;
            EXPECT_NEAR(icon.w, 32 * 0.6, 0.01) << r;
            const Quad name = QuadOf(d[static_cast<size_t>(kBubbleDraws + 2 * r + 1)]);
            EXPECT_EQ(name.x, fill.x + 21) << r;
            EXPECT_EQ(name.y, fill.y + 17 * r + 2) << r;
        }
    }
}

TEST_F(Bubble, NamesAndMoneyGiveTheWidthAndMoneyIsDrawnAsItsCoins) {
    Lay(kSword, 200, 100);
    ITEM* money = Lay(kMoney, 204, 96);
    money->nValue = 12345;  // 1 gold, 23 silver, 45 copper
    MAPITEMSYSTEM_MakeMsg(200, 100);
    ASSERT_EQ(MAPITEMSYSTEM_Msg.nCount, 2);
    const int money_width = TextWidth("1") + 19 + TextWidth("23") + 20 + TextWidth("45") + 17 + 3;
    ASSERT_GT(money_width, TextWidth(MAPITEMSYSTEM_Msg.szName[0]));
    EXPECT_EQ(MAPITEMSYSTEM_Msg.nWidth, money_width + 23);
    const std::vector<Draw> d = Frame();
    // The bubble, the sword's icon and name, the money's icon, then figures and coins.
    ASSERT_EQ(d.size(), static_cast<size_t>(kBubbleDraws + 2 + 1 + 6));
    const Quad fill = QuadOf(d[0]);
    const double row = fill.y + 17 + 2;
    double x = fill.x + 24;
    const char* figures[3] = {"1", "23", "45"};
    for (int k = 0; k < 3; ++k) {
        const Quad figure = QuadOf(d[static_cast<size_t>(kBubbleDraws + 3 + 2 * k)]);
        const Quad coin = QuadOf(d[static_cast<size_t>(kBubbleDraws + 4 + 2 * k)]);
        EXPECT_EQ(figure.x, x) << k;
        EXPECT_EQ(figure.y, row) << k;
        x += TextWidth(figures[k]) + 2;
        EXPECT_EQ(coin.x, x + IMGSYS_GetLoc(6, 88 + k)->ox) << k;
        x += 17;
    }
    // Wider than 100 px, it counts as 100.
    money->nValue = 4294967295u;
    ASSERT_GT(TextWidth("429,496") + 19 + TextWidth("72") + 20 + TextWidth("95") + 17 + 3, 100);
    MAPITEMSYSTEM_MakeMsg(200, 100);
    EXPECT_EQ(MAPITEMSYSTEM_Msg.nWidth, 123);
}

TEST_F(Bubble, NothingIsDrawnOnceItsFramesAreOverOrWithNothingListed) {
    Lay(kSword, 200, 100);
    MAPITEMSYSTEM_MakeMsg(200, 100);
    for (int f = 0; f < MAPITEM_MSG_FRAMES - 1; ++f) MAPITEMSYSTEM_ProcessMsg();
    EXPECT_FALSE(Frame().empty());
    MAPITEMSYSTEM_ProcessMsg();
    EXPECT_TRUE(Frame().empty());
    MAPITEMSYSTEM_MakeMsg(300, 300);
    EXPECT_EQ(MAPITEMSYSTEM_Msg.nFrame, MAPITEM_MSG_FRAMES);
    EXPECT_TRUE(Frame().empty());
}

}  // namespace
