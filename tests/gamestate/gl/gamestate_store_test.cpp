// The store's focus frame as recorded draws over the sample bundle: the frame at the area's
// corner half transparent, the glow 3 px up and left pulsing with the frame counter, nothing for
// no area.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/main.h"
#include "gamestate/gamestate_store.h"
#include "graphics/w_ImageSystem.h"
#include "support/ui_fixture.h"

namespace {

using glrec::Draw;
using uitest::Quad;
using uitest::QuadOf;

class StoreCursor : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        IMGSYS_UnitLoad(2);
        ASSERT_NE(IMGSYS_GetLoc(2, 39), nullptr);
        STOREMENU_Reset();
        g_GameStoreButton[5][0] = 100;
        g_GameStoreButton[5][1] = 60;
        g_GameStoreButton[5][2] = 137;
        g_GameStoreButton[5][3] = 94;
    }
    void TearDown() override {
        STOREMENU_Reset();
        g_nGlobalFrame = 0;
        UiTest::TearDown();
    }
    // Opacity of a draw in per cent.
    static int Opacity(const Draw& d) { return static_cast<int>(std::lround(d.color[3] * 100.0 / 65536.0)); }
};

TEST_F(StoreCursor, TheFrameSitsOnTheAreaAndItsGlowPulsesWithTheFrameCounter) {
    const IMGLOC* frame = IMGSYS_GetLoc(2, 39);
    const IMGLOC* glow = IMGSYS_GetLoc(2, 40);
    for (uint32_t f : {0u, 3u, 9u}) {
        SCOPED_TRACE(f);
        g_nGlobalFrame = f;
        const std::vector<Draw> d = Record([] { GAMESTATE_DrawCursor(5); });
        ASSERT_EQ(d.size(), 2u);
        const Quad a = QuadOf(d[0]), b = QuadOf(d[1]);
        EXPECT_EQ(a.x, 100 + frame->ox);
        EXPECT_EQ(a.y, 60 + frame->oy);
        EXPECT_EQ(a.w, frame->w);
        EXPECT_EQ(Opacity(d[0]), 50);
        EXPECT_EQ(b.x, 97 + glow->ox);
        EXPECT_EQ(b.y, 57 + glow->oy);
        EXPECT_EQ(Opacity(d[1]), 100 - static_cast<int>(f % 5) * 10);
    }
    EXPECT_TRUE(Record([] { GAMESTATE_DrawCursor(-1); }).empty());
}

}  // namespace
