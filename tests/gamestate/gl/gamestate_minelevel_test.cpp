// The mine-level chooser over the sample town, headless on the virtual clock: the saved screen
// under the pop-up frame, the title with its picture, the three grades and the close button where
// the layout puts them, and the pressed look: the highlight bar fading in behind a held grade with
// its icon stepping left, and the close button's lit part over it; with no finger on a button, the
// grade the keys have chosen is lit.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/i_key.h"
#include "engine/main.h"
#include "gamestate/gamestate_minelevel.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "support/applet_fixture.h"
#include "support/gl_recorder.h"
#include "support/ui_fixture.h"
#include "touch/w_UIControlList.h"

namespace {

using glrec::Draw;
using uitest::Quad;
using uitest::QuadOf;

constexpr int kMineLevelState = 50;
constexpr int kMiddle = 240;
constexpr int kGradeY[3] = {120, 145, 170};
constexpr int kCloseY = 210;

using uitest::Same;

class MineLevelScreen : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        StartInTown();
    }
    void TearDown() override {
        if (GAMESTATE_nState == kMineLevelState) GAMESTATE_SetState(GAMESTATE_PLAY);
        isReleased = 0;
        AppletTest::TearDown();
    }
    void Step() { RunUntil(g_nGlobalFrame + 1); }
    std::vector<Draw> Frame() {
        return Record([&] { Step(); });
    }
    // The draws of an image part of unit 6 (with a unit's texture) whose corner is at a point.
    static std::vector<Draw> PartAt(const std::vector<Draw>& draws, int textureUnit, int part, int x, int y) {
        std::vector<Draw> out;
        const IMGLOC* loc = IMGSYS_GetLoc(6, part);
        SGL_Texture* texture = IMGSYS_GetGroup(textureUnit);
        if (loc == nullptr || texture == nullptr) return out;
        for (const Draw& d : draws) {
            if (d.texture0 == texture->GetName() && Same(QuadOf(d), x + loc->ox, y + loc->oy, loc->w, loc->h)) {
                out.push_back(d);
            }
        }
        return out;
    }
    // The same for a part centred on a point.
    static std::vector<Draw> PartCentred(const std::vector<Draw>& draws, int part, int x, int y) {
        const IMGLOC* loc = IMGSYS_GetLoc(6, part);
        if (loc == nullptr) return {};
        return PartAt(draws, 6, part, x - loc->w / 2, y - loc->h / 2);
    }
    // The textured draws of unit 6 whose box starts at a column, from a row down to another.
    static std::vector<Draw> Unit6At(const std::vector<Draw>& draws, double x, double y0, double y1) {
        std::vector<Draw> out;
        for (const Draw& d : draws) {
            const Quad q = QuadOf(d);
            if (d.texture0 == IMGSYS_GetGroup(6)->GetName() && q.x == x && q.y >= y0 && q.y <= y1) out.push_back(d);
        }
        return out;
    }
    static void Touch(int event, int x, int y) {
        int32_t point[2] = {2 * x, 2 * y};
        handleCletEvent(static_cast<uint32_t>(event), point, 0);
    }
};

TEST_F(MineLevelScreen, ThePopUpStandsOverTheSavedScreen) {
    GAMESTATE_SetState(kMineLevelState);
    const std::vector<Draw> d = Frame();
    // The software frame under the textured layer is the screen saved on entering.
    EXPECT_EQ(Hash(GRP_MainFrameBuffer), Hash(GRP_BackFrameBuffer));
    EXPECT_EQ(PartAt(d, 5, 15, kMiddle, 160).size(), 1u);  // the frame, unit 6's place in unit 5's art
    EXPECT_EQ(PartCentred(d, 65, kMiddle, 105).size(), 1u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(PartAt(d, 6, 42, kMiddle - 50, kGradeY[k] + 4).size(), 1u);
    }
    // The close button alone: its lit part (of the same size) is not drawn over it.
    const std::vector<Draw> close = PartCentred(d, 70, kMiddle, kCloseY);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].color[3], 65536);
    // With no button touched the grade the keys have chosen (grade 0 at first) is lit, at half
    // strength, and no other.
    const std::vector<Draw> lit = Unit6At(d, kMiddle - 66, kGradeY[0], kGradeY[0] + 20);
    ASSERT_FALSE(lit.empty());
    for (const Draw& b : lit) EXPECT_NEAR(b.color[3], 32768, 700);
    EXPECT_TRUE(Unit6At(d, kMiddle - 66, kGradeY[1], 200).empty());
}

TEST_F(MineLevelScreen, TheKeysMoveTheLitGrade) {
    GAMESTATE_SetState(kMineLevelState);
    Step();
    struct Case {
        int key, grade;  // the key pressed and the grade lit after it
    };
    const Case cases[] = {{3, 1}, {3, 2}, {3, 0}, {2, 2}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        GAMESTATE_PressKeyMineLevel(KEYSET_nData[c.key]);
        ASSERT_EQ(MINELEVEL_nGrade, c.grade);
        const std::vector<Draw> d = Frame();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Unit6At(d, kMiddle - 66, kGradeY[k], kGradeY[k] + 20).empty(), k != c.grade) << k;
        }
    }
}

TEST_F(MineLevelScreen, AHeldGradeFadesItsBarInAndStepsItsIcon) {
    GAMESTATE_SetState(kMineLevelState);
    Step();
    Touch(23, kMiddle, 155);  // grade 1
    // The bar's opacity by the press animation's count: half after one frame, whole after two.
    const int percent[] = {50, 100, 100};
    int32_t alphaSeen[3] = {};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const uint32_t frame = g_nGlobalFrame;
        const std::vector<Draw> d = Frame();
        const int shift = static_cast<int>(frame % 4);
        EXPECT_EQ(PartAt(d, 6, 42, kMiddle - 50 - shift, kGradeY[1] + 4).size(), 1u);
        EXPECT_EQ(PartAt(d, 6, 42, kMiddle - 50, kGradeY[0] + 4).size(), 1u);
        const std::vector<Draw> bar = Unit6At(d, kMiddle - 66, kGradeY[1], kGradeY[1] + 20);
        ASSERT_FALSE(bar.empty());
        alphaSeen[n] = bar[0].color[3];
        for (const Draw& b : bar) EXPECT_EQ(b.color[3], alphaSeen[n]);
        if (percent[n] == 100) {
            EXPECT_EQ(alphaSeen[n], 65536);
        }
    }
    EXPECT_GT(alphaSeen[0], 0);
    EXPECT_LT(alphaSeen[0], 65536);
    EXPECT_NEAR(alphaSeen[0], 32768, 700);
    Touch(25, kMiddle, 300);  // the finger leaves: the held grade is no longer lit
    const std::vector<Draw> d = Frame();
    EXPECT_TRUE(Unit6At(d, kMiddle - 66, kGradeY[1], kGradeY[1] + 20).empty());
    EXPECT_TRUE(Unit6At(d, kMiddle - 66, kGradeY[2], kGradeY[2] + 20).empty());
}

TEST_F(MineLevelScreen, TheCloseButtonLightsWhileHeld) {
    GAMESTATE_SetState(kMineLevelState);
    Step();
    Touch(23, kMiddle, 220);
    // The button, then its lit part over it (parts 70 and 69 are one size): half opaque after one
    // frame, whole after two.
    const int32_t alpha[] = {32768, 65536};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const std::vector<Draw> d = Frame();
        const std::vector<Draw> close = PartCentred(d, 70, kMiddle, kCloseY);
        ASSERT_EQ(close.size(), 2u);
        EXPECT_EQ(close[0].color[3], 65536);
        EXPECT_NEAR(close[1].color[3], alpha[n], 700);
        EXPECT_FALSE(std::equal(close[0].coord0, close[0].coord0 + 8, close[1].coord0));
    }
}

}  // namespace
