// The wipe-out, revive and rest screens over the sample town, headless on the virtual clock: each
// frame's full-screen black fill (its recorded alpha and the screen under it), the wipe-out pop-up
// from its fifth frame with its frame, tag, title and lines, and the title wrapped for French.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "character/s_character.h"
#include "engine/i_memorytext.h"
#include "engine/main.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "support/applet_fixture.h"
#include "support/gl_recorder.h"
#include "support/ui_fixture.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

using glrec::Draw;
using uitest::Quad;
using uitest::QuadOf;

// A point of the town away from the pop-up and a point of the screen beyond the play field.
constexpr int kFieldX = 40, kFieldY = 240;

// The 16.16 channel that a byte becomes in a recorded colour.
int32_t Fixed(int byte) { return byte * 65536 / 255; }

using uitest::Same;

class WipeoutScreen : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        StartInTown();
        ASSERT_NE(PLAYER_pActivePlayer, nullptr);
        before = Logical(kFieldX, kFieldY);
    }

    void Step() { RunUntil(g_nGlobalFrame + 1); }
    // One frame's draws.
    std::vector<Draw> Frame() {
        return Record([&] { Step(); });
    }
    // The full-screen fills of the draws (untextured, the whole logical screen).
    static std::vector<Draw> Fills(const std::vector<Draw>& draws) {
        std::vector<Draw> out;
        for (const Draw& d : draws) {
            if (!d.texturing0 && Same(QuadOf(d), 0, 0, 480, 320)) out.push_back(d);
        }
        return out;
    }
    // Whether the draws hold an image part of a unit's location table drawn with a texture at a
    // point.
    static bool DrewPart(const std::vector<Draw>& draws, int textureUnit, int unit, int part, int x, int y) {
        const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
        SGL_Texture* texture = IMGSYS_GetGroup(textureUnit);
        if (loc == nullptr || texture == nullptr) return false;
        return std::any_of(draws.begin(), draws.end(), [&](const Draw& d) {
            return d.texture0 == texture->GetName() && Same(QuadOf(d), x + loc->ox, y + loc->oy, loc->w, loc->h);
        });
    }
    // The text draws whose box starts at a point.
    static std::vector<Draw> TextAt(const std::vector<Draw>& draws, double x, double y) {
        std::vector<Draw> out;
        for (const Draw& d : draws) {
            const Quad q = QuadOf(d);
            if (d.texturing0 && q.x == x && q.y == y) out.push_back(d);
        }
        return out;
    }
    // The whole party lies dead.
    static void AllDead() {
        for (int i = 0; i < PARTY_SIZE; ++i) {
            CHARACTER* m = PARTY_GetMember(i);
            if (m == nullptr) continue;
            m->nSituation = CHAR_SITUATION_DEAD_MEMBER;
            m->nLife = 0;
        }
    }
    // The town's pixel under a black fill of an alpha byte.
    void ExpectDarkened(int alpha) {
        const std::array<int, 4> got = Logical(kFieldX, kFieldY);
        ExpectRgb(got, before[0] * (255 - alpha) / 255, before[1] * (255 - alpha) / 255,
                  before[2] * (255 - alpha) / 255, "the town under the fill");
    }

    std::array<int, 4> before{};
};

TEST_F(WipeoutScreen, TheScreenDarkensTenPerCentAFrameToHalfAndThePopUpOpensAtFive) {
    AllDead();
    GAMESTATE_SetState(33);
    // Frame n after entering draws with the counter at min(n, 5).
    const int percent[] = {10, 20, 30, 40, 50, 50, 50};
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const std::vector<Draw> d = Frame();
        const std::vector<Draw> fills = Fills(d);
        ASSERT_EQ(fills.size(), 1u);
        const int alpha = percent[n - 1] * 255 / 100;
        EXPECT_EQ(fills[0].color[3], Fixed(alpha));
        EXPECT_EQ(fills[0].color[0], 0);  // black
        ExpectDarkened(alpha);
        // The frame part is unit 6's location drawn with unit 5's texture, centred on the screen.
        const bool open = n >= 5;
        EXPECT_EQ(DrewPart(d, 5, 6, 15, 240, 160), open);
        EXPECT_EQ(DrewPart(d, 6, 6, 83, 175, 55), open);
        EXPECT_EQ(WipeOutPopup.nFlags & 1, 1u);
    }
}

TEST_F(WipeoutScreen, ThePopUpsTitleAndLinesStandWhereTheLanguageWantsThem) {
    struct Case {
        const char* name;
        int language;
        int titleY;      // top of the title
        int lines;       // lines of the title
        int lineX;       // where the choices' texts start
    } cases[] = {{"English", 0, 92, 1, 175}, {"French", 3, 85, 2, 165}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GMAELOADER_SetLanguage(c.language);
        AllDead();
        GAMESTATE_SetState(33);
        for (int n = 1; n < 5; ++n) Step();
        const std::vector<Draw> d = Frame();
        // The title: one box centred on the frame at its y, in the pop-up's text colour.
        const char* title = MEMORYTEXT_GetText(1065);
        ASSERT_NE(title, nullptr);
        std::vector<Draw> titles;
        for (const Draw& t : d) {
            const Quad q = QuadOf(t);
            if (t.texturing0 && q.y == c.titleY && q.x + q.w / 2 == 240 && q.w > 20) titles.push_back(t);
        }
        ASSERT_EQ(titles.size(), 1u);
        const Quad q = QuadOf(titles[0]);
        EXPECT_EQ(q.h, c.lines * GRPX_GetFontHeight(1));
        if (c.lines > 1) {
            EXPECT_LE(q.w, 150);
        }
        EXPECT_EQ(titles[0].color[0], Fixed(58));
        EXPECT_EQ(titles[0].color[1], Fixed(13));
        EXPECT_EQ(titles[0].color[2], Fixed(31));
        // The quit line 42 below the frame's top, the revive line 70 below it (no feather is
        // carried: its one text wraps within 185 pixels).
        EXPECT_EQ(TextAt(d, c.lineX, 90 + 42).size(), 1u);
        const std::vector<Draw> revive = TextAt(d, c.lineX, 90 + 70);
        ASSERT_EQ(revive.size(), 1u);
        EXPECT_LE(QuadOf(revive[0]).w, 185);
        GAMESTATE_SetState(2);
    }
    GMAELOADER_SetLanguage(0);
}

TEST_F(WipeoutScreen, TheReviveFadeBottomsOutAtItsSixthFrameAndPlayReturnsAfterTen) {
    AllDead();
    PARTY_nWipeoutX = PLAYER_pActivePlayer->x;
    PARTY_nWipeoutY = PLAYER_pActivePlayer->y;
    GAMESTATE_SetState(34);
    // Frame n after entering draws with the counter at n; the eleventh is play again.
    const int alpha[] = {60, 70, 80, 90, 100, 80, 60, 40, 20, 0};
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE(n);
        const std::vector<Draw> fills = Fills(Frame());
        if (n == 11) {
            EXPECT_TRUE(fills.empty());
            EXPECT_EQ(GAMESTATE_nState, 2);
            ExpectDarkened(0);
            break;
        }
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color[3], Fixed(alpha[n - 1]));
        ExpectDarkened(alpha[n - 1]);
    }
    for (int i = 0; i < PARTY_SIZE; ++i) {
        const CHARACTER* m = PARTY_GetMember(i);
        if (m != nullptr) {
            EXPECT_EQ(m->nSituation, CHAR_SITUATION_ACTIVE);
        }
    }
}

TEST_F(WipeoutScreen, TheRestFadesToBlackAndBackInPairsOfFrames) {
    GAMESTATE_SetState(32);
    // Frame n after entering draws with the counter at n, the fill by pairs of counts; from the
    // eighteenth count there is none, and play follows.
    const int alpha[] = {0, 64, 64, 128, 128, 192, 192, 255, 255, 192, 192, 128, 128, 64, 64, 0, 0};
    for (int n = 1; n <= 19; ++n) {
        SCOPED_TRACE(n);
        const std::vector<Draw> fills = Fills(Frame());
        if (n >= 18) {
            EXPECT_TRUE(fills.empty());
            EXPECT_EQ(GAMESTATE_nState, n == 18 ? 32 : 2);
            continue;
        }
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color[3], Fixed(alpha[n - 1]));
        ExpectDarkened(alpha[n - 1]);
    }
}

}  // namespace
