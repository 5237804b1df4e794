// The full-screen fade: its steps of 25 per cent, fading in and out, holding, and stopping, as
// the draw recorder sees the cover.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/flat_fixture.h"
#include "ui/s_ui_surface.h"

namespace {

using flattest::Px;
using glrec::Draw;

class Fade : public flattest::FlatTest {
protected:
    void SetUp() override {
        FlatTest::SetUp();
        GRPX_ReSetClip();
        SURFACE_Command(0, 0, 0);
    }
    void TearDown() override {
        SURFACE_Command(0, 0, 0);
        FlatTest::TearDown();
    }
    // The opacity in per cent of the frame's cover, or -1 when nothing was drawn.
    static int Frame() {
        std::vector<Draw> d = Record([] { SURFACE_Process(); });
        if (d.empty()) return -1;
        EXPECT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].vertex[0], 0);
        EXPECT_EQ(d[0].vertex[1], 0);
        EXPECT_NEAR(Px(d[0].vertex[2]), 480, 0.01);
        EXPECT_NEAR(Px(d[0].vertex[5]), 320, 0.01);
        return static_cast<int>(std::lround(d[0].color[3] * 100.0 / 65536));
    }
    static std::vector<int> Frames(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(Frame());
        return out;
    }
};

TEST_F(Fade, OutToBlackCoversTheScreenInTheFourthFrameAndIsGoneInTheFifth) {
    SURFACE_Command(SURFACE_FADE_OUT, 0x0000, 0);
    EXPECT_EQ(SURFACE_CheckPressKey(), 1);
    EXPECT_EQ(SURFACE_CheckProcess(), 1);
    EXPECT_EQ(Frames(5), (std::vector<int>{25, 50, 75, 100, -1}));
    EXPECT_EQ(SURFACE_nType, SURFACE_OFF);
    EXPECT_EQ(SURFACE_CheckPressKey(), 0);
}

TEST_F(Fade, InFromAColourUncoversTheScreen) {
    SURFACE_Command(SURFACE_FADE_IN, 0xFFFF, 60);  // a fade in starts from nothing, whatever is given
    EXPECT_EQ(SURFACE_nParam2, 0);
    EXPECT_EQ(Frames(5), (std::vector<int>{75, 50, 25, 0, -1}));
    EXPECT_EQ(SURFACE_nParam2, 100);
}

TEST_F(Fade, HoldStaysAndOtherTypesStopWithoutTouchingTheColour) {
    SURFACE_Command(SURFACE_HOLD, 0xF800, 40);
    EXPECT_EQ(SURFACE_CheckProcess(), 0);  // a held cover does not stop the game
    EXPECT_EQ(Frames(3), (std::vector<int>{60, 60, 60}));
    SURFACE_Command(9, 0x1234, 70);
    EXPECT_EQ(SURFACE_nType, SURFACE_OFF);
    EXPECT_EQ(SURFACE_nParam1, 0xF800u);
    EXPECT_EQ(SURFACE_nParam2, 40);
    EXPECT_EQ(Frame(), -1);
}

}  // namespace
