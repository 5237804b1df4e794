// The choice box over the sample town, headless on the virtual clock: the Elder's question with
// its two answers where the box lays them out, the icons and the focus bracket on the keys'
// answer, and the bracket of a pressed answer growing frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/i_key.h"
#include "engine/main.h"
#include "gamestate/gamestate_choice.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "support/applet_fixture.h"
#include "support/gl_recorder.h"
#include "support/ui_fixture.h"
#include "world/s_player.h"

namespace {

using glrec::Draw;
using uitest::Quad;
using uitest::QuadOf;

constexpr int kUnit = 6, kPartBox = 0, kPartIcon = 42, kPartFocusTop = 66;
constexpr int kTextX = 142, kTextY = 65, kAnswerX = 154;
constexpr int kElderQuestion = 0;

class ChoiceScreen : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        StartInTown();
        CHOICE_nID = kElderQuestion;
        GAMESTATE_SetState(38);
    }

    std::vector<Draw> Frame() {
        return Record([&] { RunUntil(g_nGlobalFrame + 1); });
    }
    // The draws of a unit's image part with the unit's texture whose corner is the point plus the
    // part's offset.
    static std::vector<Draw> Parts(const std::vector<Draw>& draws, int part, int x, int y) {
        std::vector<Draw> out;
        const IMGLOC* loc = IMGSYS_GetLoc(kUnit, part);
        SGL_Texture* texture = IMGSYS_GetGroup(kUnit);
        if (loc == nullptr || texture == nullptr) return out;
        for (const Draw& d : draws) {
            const Quad q = QuadOf(d);
            if (d.texture0 == texture->GetName() && q.x == x + loc->ox && q.y == y + loc->oy && q.w == loc->w &&
                q.h == loc->h)
                out.push_back(d);
        }
        return out;
    }
    // Text draws whose box starts at a point.
    static size_t TextAt(const std::vector<Draw>& draws, double x, double y) {
        return static_cast<size_t>(std::count_if(draws.begin(), draws.end(), [&](const Draw& d) {
            const Quad q = QuadOf(d);
            return d.texturing0 && q.x == x && q.y == y;
        }));
    }
    static int Line() { return GRPX_GetFontHeight(3) + 5; }
};

TEST_F(ChoiceScreen, TheQuestionAndItsAnswersStandInTheBoxWithTheFocusOnTheFirst) {
    const std::vector<Draw> d = Frame();
    EXPECT_EQ(Parts(d, kPartBox, 240, 160).size(), 1u);
    EXPECT_GE(TextAt(d, kTextX, kTextY), 1u);
    // The answers follow the question's lines, one rectangle each.
    const int first = choiceButton[0].y1, second = choiceButton[1].y1;
    EXPECT_EQ((first - kTextY - 5) % Line(), 0);
    EXPECT_GT(first, kTextY);
    EXPECT_EQ(second, first + Line());
    EXPECT_EQ(TextAt(d, kAnswerX, first), 1u);
    EXPECT_EQ(TextAt(d, kAnswerX, second), 1u);
    // The unfocused answer's icon stands still; the focused one's moves with the frame count.
    EXPECT_EQ(Parts(d, kPartIcon, kAnswerX - 12, second + 3).size(), 1u);
    size_t icons = 0;
    for (int shift = 0; shift < 4; ++shift) icons += Parts(d, kPartIcon, kAnswerX - 12 - shift, first + 3).size();
    EXPECT_EQ(icons, 1u);
    // The keys' focus shows the whole bracket on the first answer, then on the second.
    EXPECT_EQ(Parts(d, kPartFocusTop, kAnswerX - 6, first - 3).size(), 1u);
    EXPECT_TRUE(Parts(d, kPartFocusTop, kAnswerX - 6, second - 3).empty());
    handleCletEvent_Key(2, KEYSET_nData[3]);
    const std::vector<Draw> after = Frame();
    EXPECT_EQ(CHOICE_nFocusIndex, 1);
    EXPECT_TRUE(Parts(after, kPartFocusTop, kAnswerX - 6, first - 3).empty());
    EXPECT_EQ(Parts(after, kPartFocusTop, kAnswerX - 6, second - 3).size(), 1u);
}

TEST_F(ChoiceScreen, APressedAnswersBracketGrowsFrameByFrame) {
    Frame();
    const int second = choiceButton[1].y1;
    ASSERT_EQ(IsInAtChoiceButton(23, kAnswerX, static_cast<uint32_t>(second + 1)), 1);
    // Animation 1, 2, 3: the bracket ever less transparent, then held.
    int32_t last = -1;
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<Draw> d = Frame();
        EXPECT_EQ(choiceButtonAniCnt, std::min(frame, 3));
        const std::vector<Draw> bracket = Parts(d, kPartFocusTop, kAnswerX - 6, second - 3);
        ASSERT_EQ(bracket.size(), 1u);
        if (frame <= 3) {
            EXPECT_GT(bracket[0].color[3], last);
        } else {
            EXPECT_EQ(bracket[0].color[3], last);
        }
        last = bracket[0].color[3];
    }
}

}  // namespace
