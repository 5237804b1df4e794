// The crafting screen's textured drawing as recorded over the sample bundle: a stuff cell's
// held/needed count red while short and dark once enough is held, and the making bar growing by
// 15 px a frame toward the next result.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gamestate/gamestate_mixture.h"
#include "support/ui_fixture.h"
#include "world/s_mixture.h"

namespace {

using glrec::Draw;
using uitest::Quad;
using uitest::QuadOf;

class MixtureDraw : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        IMGSYS_UnitLoad(1);
        IMGSYS_UnitLoad(2);
        MIXMENU_Reset();
    }
    void TearDown() override {
        MIXMENU_Reset();
        UiTest::TearDown();
    }
    // The colour of a draw as 8-bit red, green, blue.
    static std::vector<int> Rgb(const Draw& d) {
        std::vector<int> c;
        for (int i = 0; i < 3; ++i) c.push_back(static_cast<int>(std::lround(d.color[i] * 255.0 / 65536.0)));
        return c;
    }
};

TEST_F(MixtureDraw, TheCountUnderAStuffCellIsRedWhileShort) {
    STUFFSLOT slots[4];
    for (STUFFSLOT& s : slots) STUFFSLOT_Initialize(&s);
    MIXMENU_pStuffList = slots;
    MIXMENU_nRecipeID = 0;  // the sample's helmet: an ordinary recipe
    struct Case {
        uint16_t held, need;
        std::vector<int> rgb;
    };
    for (const Case& c : {Case{1, 3, {255, 0, 0}}, Case{3, 3, {58, 13, 31}}, Case{7, 3, {58, 13, 31}}}) {
        slots[0].nItemID = 42;
        slots[0].nCount = c.held;
        slots[0].nNeed = c.need;
        const std::vector<Draw> d = Record([] { MIXMENU_DrawStuffSlot(nullptr, 0, 40, 225); });
        ASSERT_FALSE(d.empty());
        // The text lies under the 34 px cell.
        bool found = false;
        for (const Draw& x : d) {
            if (QuadOf(x).y < 225 + 34) continue;
            found = true;
            EXPECT_EQ(Rgb(x), c.rgb) << c.held << "/" << c.need;
        }
        EXPECT_TRUE(found) << c.held << "/" << c.need;
    }
    MIXMENU_pStuffList = nullptr;
}

TEST_F(MixtureDraw, TheBarGrowsByFifteenPixelsAFrame) {
    MIXMENU_bStart = 1;
    for (int frame : {0, 4, 9}) {
        MIXMENU_nFrame = frame;
        const std::vector<Draw> d = Record([] { GAMESTATE_DrawMixture(); });
        std::vector<Quad> bars;
        for (const Draw& x : d) {
            const Quad q = QuadOf(x);
            if (q.x == 48 && q.y == 141 && q.h == 20) bars.push_back(q);
        }
        ASSERT_EQ(bars.size(), frame == 0 ? 1u : 2u) << frame;
        EXPECT_EQ(bars[0].w, 150);
        if (frame > 0) {
            EXPECT_EQ(bars[1].w, 15 * frame);
        }
    }
}

}  // namespace
