// The heads-up display of play through the recorded GL draws: the target's frame, the rank frame
// of ranked monsters, and the target's life bar cut to its share, none of it under the message
// box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "gamestate/gamestate_play.h"
#include "graphics/sgl/SGL.h"
#include "graphics/w_ImageSystem.h"
#include "support/bundle_images.h"
#include "support/ui_fixture.h"
#include "touch/vp_control.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_scrolltext.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace {

using glrec::Draw;

// Whether one of the draws has the box of an image part drawn with its corner at (x, y), its
// width cut to w (-1: the part's own).
bool Drew(const std::vector<Draw>& draws, int unit, int part, int x, int y, int w = -1) {
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    if (loc == nullptr) return false;
    const uitest::Quad want{static_cast<double>(x + loc->ox), static_cast<double>(y + loc->oy),
                            static_cast<double>(w < 0 ? loc->w : w), static_cast<double>(loc->h)};
    return std::any_of(draws.begin(), draws.end(), [&](const Draw& d) {
        const uitest::Quad b = uitest::QuadOf(d);
        return b.x == want.x && b.y == want.y && b.w == want.w && b.h == want.h;
    });
}

// Drew, and the draw's picture is the part's own: its top-left texture coordinate is the part's
// source corner (for parts drawn on the same box as another).
bool DrewPart(const std::vector<Draw>& draws, int unit, int part, int x, int y) {
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    const SGL_Texture* texture = IMGSYS_GetGroup(unit);
    if (loc == nullptr || texture == nullptr) return false;
    const uitest::Quad want{static_cast<double>(x + loc->ox), static_cast<double>(y + loc->oy), static_cast<double>(loc->w),
                            static_cast<double>(loc->h)};
    return std::any_of(draws.begin(), draws.end(), [&](const Draw& d) {
        const uitest::Quad b = uitest::QuadOf(d);
        const double u = d.coord0[0] / 65536.0 * texture->GetGLWidth(), v = d.coord0[1] / 65536.0 * texture->GetGLHeight();
        return b.x == want.x && b.y == want.y && b.w == want.w && b.h == want.h && std::abs(u - loc->sx) < 1 && std::abs(v - loc->sy) < 1;
    });
}

class PlayHud : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The image units as the game has them in play: the front-end set released on entering
        // the game, the in-game set loaded with the pad.
        IMGSYS_ExternalUnload();
        VP_Create();
        ASSERT_NE(IMGSYS_GetGroup(0), nullptr);
        ASSERT_NE(IMGSYS_GetGroup(1), nullptr);
        CHARSYSTEM_pPool = nullptr;
        CHARSYSTEM_Create();
        SCROLLTEXT_Initialize(&SCROLLTEXT_Target);
        hero = CHARSYSTEM_Allocate();
        hero->nSide = CHAR_SIDE_PLAYER;
        PLAYER_pActivePlayer = hero;
        target = CHARSYSTEM_Allocate();
        target->nKind = CHAR_KIND_MONSTER;
        target->nDataID = 1;
        target->nLevel = 3;
        hero->pTarget = target;
    }
    void TearDown() override {
        PLAYER_pActivePlayer = nullptr;
        CHARSYSTEM_pPool = nullptr;
        UiTest::TearDown();
    }
    void Life(int32_t life, int32_t max) {
        target->nLife = life;
        CHAR_SetAttribute(target, CHAR_ATTR_MAX_LIFE, max);
    }

    CHARACTER* hero = nullptr;
    CHARACTER* target = nullptr;
};

TEST_F(PlayHud, TheTargetsLifeBarShowsItsShare) {
    const int full = IMGSYS_GetLoc(0, 77)->w;
    ASSERT_EQ(full, 60);
    struct Case {
        int32_t life, max;
        int width;  // of the filled part; -1 the whole bar without its end
    } cases[] = {
        {40, 40, -1},
        {20, 40, 30},
        {1, 40, 1},
        {0, 40, 0},
        {39, 40, 58},
        {2000000000, 2000000001, 59},  // wide values are worked out without overflow
        {5, 0, 0},                     // no maximum: an empty bar, no division
        {-3, 40, 0},
        {50, 40, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.life << " of " << c.max);
        Life(c.life, c.max);
        const std::vector<Draw> d = Record([] { GAMEPLAY_DrawUI(); });
        EXPECT_TRUE(Drew(d, 1, 44, 138, 1));  // the target's frame
        EXPECT_TRUE(Drew(d, 0, 76, 212, 26));  // the empty bar
        if (c.width < 0) {
            EXPECT_TRUE(Drew(d, 0, 77, 212, 26));
            EXPECT_FALSE(Drew(d, 0, 78, 212 + full - 1, 26));
        } else {
            if (c.width > 0) {
                EXPECT_TRUE(Drew(d, 0, 77, 212, 26, c.width));
            }
            EXPECT_TRUE(Drew(d, 0, 78, 212 + c.width - 1, 26));
        }
    }
}

// On the screen: the frame's own art left of the level, the level ending before the bar, the
// bar filled to the target's share and empty after it.
TEST_F(PlayHud, TheTargetFrameAndItsLifeBarShowOnTheScreen) {
    Life(10, 20);
    ClearScreen(0, 0, 0);
    GRPX_Start();
    const std::vector<Draw> d = Record([] { GAMEPLAY_DrawUI(); });
    const IMGLOC* frame = IMGSYS_GetLoc(1, 44);
    const IMGLOC* full = IMGSYS_GetLoc(0, 77);
    const IMGLOC* empty = IMGSYS_GetLoc(0, 76);
    ASSERT_NE(frame, nullptr);
    const int half = full->w / 2;
    struct Case {
        const char* what;
        const char* atlas;
        int sx, sy, w, h, x, y;
    } cases[] = {
        {"frame", "UI2.png", frame->sx, frame->sy, 40, frame->h, 138, 1},
        {"filled bar", "UI.png", full->sx, full->sy, half - 2, full->h, 212, 26},
        {"empty bar", "UI.png", empty->sx + half + 1, empty->sy, empty->w - half - 1, empty->h, 212 + half + 1, 26},
    };
    // Along the middle row of each piece (the bar shades from top to bottom), away from its ends.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::Atlas atlas = testsupport::BundleAtlas(c.atlas);
        int compared = 0, matched = 0;
        for (int i = 2; i < c.w - 2; ++i) {
            const uint8_t* want = atlas.At(c.sx + i, c.sy + c.h / 2);
            const std::array<int, 4> got = Logical(c.x + i, c.y + c.h / 2);
            ++compared;
            matched += std::abs(got[0] - want[0]) <= 12 && std::abs(got[1] - want[1]) <= 12 && std::abs(got[2] - want[2]) <= 12;
        }
        EXPECT_GE(compared, 10);
        EXPECT_GE(matched * 10, compared * 9) << matched << " of " << compared;
    }
    // The level's text is the one textured draw that is not an atlas part; it ends by the bar.
    int texts = 0;
    for (const Draw& draw : d) {
        if (draw.texture0 == IMGSYS_GetGroup(0)->GetName() || draw.texture0 == IMGSYS_GetGroup(1)->GetName()) continue;
        const uitest::Quad q = uitest::QuadOf(draw);
        if (q.y < 20 || q.y > 26) continue;
        ++texts;
        EXPECT_LE(q.x + q.w, 212);
        EXPECT_GE(q.x + q.w, 205);
    }
    EXPECT_EQ(texts, 1);
}

TEST_F(PlayHud, OnlyRankedMonstersGetTheRankFrame) {
    const uint8_t* ranked = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, 3, 4);
    ASSERT_NE(ranked, nullptr);
    ASSERT_NE(ranked[3], 0);
    Life(10, 10);
    const int centre = GRPX_GetScreenWidth() / 2;
    const int half = IMGSYS_GetLoc(1, 65)->w / 2;
    for (int id : {1, 3}) {
        SCOPED_TRACE(id);
        target->nDataID = static_cast<uint16_t>(id);
        const std::vector<Draw> d = Record([] { GAMEPLAY_DrawUI(); });
        EXPECT_EQ(DrewPart(d, 1, 65, centre - half, 1), id == 3);
        EXPECT_EQ(DrewPart(d, 1, 66, centre - IMGSYS_GetLoc(1, 66)->w / 2, 36), id == 3);
    }
    // A ranked character that is no monster has no rank.
    target->nKind = CHAR_KIND_NPC;
    EXPECT_FALSE(DrewPart(Record([] { GAMEPLAY_DrawUI(); }), 1, 65, centre - half, 1));
}

TEST_F(PlayHud, WithoutATargetOrUnderTheMessageBoxThereIsNoTargetDisplay) {
    Life(10, 20);
    hero->pTarget = nullptr;
    EXPECT_FALSE(Drew(Record([] { GAMEPLAY_DrawUI(); }), 1, 44, 138, 1));
    hero->pTarget = target;
    MAP_nPaintType = MAP_PAINT_NONE;
    EXPECT_TRUE(Drew(Record([] { GAMESTATE_DrawPlay(); }), 1, 44, 138, 1));
    POPUPMSG_CreateOK("Saved.", 0, 0, nullptr, 0);
    ASSERT_EQ(POPUPMSG_bOn, 1);
    EXPECT_FALSE(Drew(Record([] { GAMESTATE_DrawPlay(); }), 1, 44, 138, 1));
}

}  // namespace
