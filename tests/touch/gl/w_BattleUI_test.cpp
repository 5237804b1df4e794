// The battle display through the recorded GL draws: the cool-down pie's wedges (a fresh
// cool-down, a total cut to 0, a remaining time past the total) and the even disc they make on
// the screen, inside the slot frame's opening, the portrait gauges (0 of 0,
// values past 16,777,215, maximums under 1000), buff and state icons blinking in their last 30
// ticks, the five looks of a class icon and a hidden portrait.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_charstate.h"
#include "engine/main.h"
#include "graphics/w_Graphic.h"
#include "touch/gl/touch_fixture.h"
#include "touch/w_BattleUI.h"

namespace {

using touchtest::Draws;
using touchtest::HasBox;
using touchtest::SourceOf;

class BattleDisplay : public touchtest::TouchGl {
protected:
    void SetUp() override {
        TouchGl::SetUp();
        slot = VPOBJECT{};
        slot.used = 1;
        slot.x = 200;
        slot.y = 100;
        slot.w = slot.h = 49;
        slot.scale = 100;
        slot.mode = 1;
        slot.texture = IMGSYS_GetGroup(0);
    }
    VPOBJECT slot{};
};

TEST_F(BattleDisplay, TheCoolDownPieShowsTheShareStillToRun) {
    const IMGLOC* wedge = IMGSYS_GetLoc(3, 6);
    ASSERT_NE(wedge, nullptr);
    struct Case {
        const char* what;
        uint32_t ready, now;
        int32_t total, mode;
        int wedges;
    } cases[] = {
        {"5 ticks into 100: the pie starts at 20 degrees", 1095, 1000, 100, UI_PIE_COOLING, 34},
        {"one tick left of 100: 3 degrees round down to none", 1001, 1000, 100, UI_PIE_COOLING, 0},
        {"a cool-down cut to 0 while the tick lies ahead", 1050, 1000, 0, UI_PIE_COOLING, 0},
        {"a negative total", 1050, 1000, -20, UI_PIE_COOLING, 0},
        {"more left than the total: one full turn, no more", 1500, 1000, 100, UI_PIE_COOLING, 36},
        {"the ready tick passed", 900, 1000, 100, UI_PIE_COOLING, 0},
        {"ready flash", 0, 0, 0, UI_PIE_READY, 36},
        {"unavailable", 0, 0, 0, UI_PIE_UNAVAILABLE, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Draws d = Record([&] { UI_SHORTCUT_Draw_CoolPie(&slot, c.ready, c.now, c.total, c.mode); });
        EXPECT_EQ(static_cast<int>(d.size()), c.wedges);
        for (const auto& w : d) {
            const touchtest::Source s = SourceOf(w, 3);
            const IMGLOC* part = IMGSYS_GetLoc(3, c.mode == UI_PIE_READY ? 7 : 6);
            EXPECT_EQ(s.x, part->sx);
            EXPECT_EQ(s.y, part->sy);
            EXPECT_NEAR(w.color[3], (c.mode == UI_PIE_UNAVAILABLE ? 30 : 50) * 65536 / 100, 700);
        }
    }
    // The first wedge of the fresh cool-down is turned by 20 + 180 degrees about the slot's
    // centre: it hangs below the centre, a little to the left.
    const Draws d = Record([&] { UI_SHORTCUT_Draw_CoolPie(&slot, 1095, 1000, 100, UI_PIE_COOLING); });
    ASSERT_FALSE(d.empty());
    const uitest::Quad first = touchtest::Box(d[0]);
    EXPECT_GT(first.y + first.h, 125 + 15);
    EXPECT_LT(first.x, 225);
    EXPECT_EQ(slot.alpha, 0) << "the object keeps its own transparency";
}

// The 36 wedges of a full cool-down pie, drawn on white, make one even disc: every pixel from 1.5
// to 15 pixels off the icon's middle is shaded alike, within a few steps of the 16-bit screen
// (no spokes where the wedges meet), and so is the middle, where they all meet (no spot there);
// nothing is shaded outside the opening of the slot's frame (7 to 42 pixels in).
TEST_F(BattleDisplay, TheCoolDownPieIsAnEvenDiscInsideTheSlotsOpening) {
    GRPX_Start();
    ClearScreen(1, 1, 1);
    UI_SHORTCUT_Draw_CoolPie(&slot, 1500, 1000, 100, UI_PIE_COOLING);
    const double cx = slot.x + 25, cy = slot.y + 25;
    int lightest = 0, darkest = 255, inside = 0, spilt = 0;
    for (int py = 2 * (slot.y - 4); py < 2 * (slot.y + 54); ++py) {
        for (int px = 2 * (slot.x - 4); px < 2 * (slot.x + 54); ++px) {
            const double lx = (px + 0.5) / 2, ly = (py + 0.5) / 2;
            const std::array<int, 4> p = Pixel(px, py);
            const bool opening = lx >= slot.x + 7 && lx < slot.x + 42 && ly >= slot.y + 7 && ly < slot.y + 42;
            const double off = std::hypot(lx - cx, ly - cy);
            if (!opening) {
                spilt += p[0] < 245 || p[1] < 245 || p[2] < 245;
            } else if (off >= 1.5 && off <= 15) {
                ++inside;
                lightest = std::max({lightest, p[0], p[2]});
                darkest = std::min({darkest, p[0], p[2]});
            }
        }
    }
    EXPECT_EQ(spilt, 0) << "pixels shaded outside the frame's opening";
    ASSERT_GT(inside, 2500);
    // Half of white under a near-black wedge is about 135; red and blue keep 5 bits on the screen.
    EXPECT_GE(darkest, 120);
    EXPECT_LE(lightest, 170);
    EXPECT_LE(lightest - darkest, 40) << "the disc's shade runs from " << darkest << " to " << lightest;
    for (int dy : {-1, 0}) {
        for (int dx : {-1, 0}) {
            const std::array<int, 4> mid = Pixel(2 * static_cast<int>(cx) + dx, 2 * static_cast<int>(cy) + dy);
            EXPECT_LE(mid[0], lightest + 16) << "the middle";
            EXPECT_GE(mid[0], darkest - 16) << "the middle";
        }
    }
}

TEST_F(BattleDisplay, PortraitGaugesWorkOutWideValuesAndSmallMaximums) {
    struct Case {
        const char* what;
        int64_t value, maximum;
        int32_t kind;
        int width;  // of the bar; -1 none drawn
        bool cap;
    } cases[] = {
        {"0 of 0", 0, 0, UI_GAUGE_LIFE, -1, false},
        {"a value of 0", 0, 100, UI_GAUGE_LIFE, -1, false},
        {"a maximum of 0", 50, 0, UI_GAUGE_MANA, -1, false},
        {"full", 100, 100, UI_GAUGE_LIFE, 21, false},
        {"half", 50, 100, UI_GAUGE_MANA, 10, true},
        {"past 16,777,215", 20000000, 40000000, UI_GAUGE_LIFE, 10, true},
        {"past 16,777,215 below a maximum of 1000", 20000000, 500, UI_GAUGE_LIFE, 21, true},
        {"experience past 2^31", 3000000000LL, 4000000000LL, UI_GAUGE_EXP, 28, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool exp = c.kind == UI_GAUGE_EXP;
        const int dx = exp ? 20 : 37, dy = exp ? 34 : 22;
        const Draws d = Record([&] { UI_DrawGauge(&slot, dx, dy, c.value, c.maximum, c.kind); });
        const int32_t* back = Gauge_Img_Loc[exp ? 1 : 0];
        EXPECT_TRUE(HasBox(d, slot.x + dx, slot.y + dy, back[2], back[3])) << "the background";
        EXPECT_EQ(static_cast<int>(d.size()), 1 + (c.width >= 0 ? 1 : 0) + (c.cap ? 1 : 0));
        if (c.width > 0) {
            EXPECT_TRUE(HasBox(d, slot.x + dx, slot.y + dy, c.width, back[3]));
        }
        if (c.cap) {
            EXPECT_TRUE(HasBox(d, slot.x + dx + c.width - 1, slot.y + dy, 1, back[3]));
        }
    }
}

TEST_F(BattleDisplay, BuffsBlinkInTheirLastThirtyTicks) {
    CHARACTER* hero = CHARSYSTEM_Allocate();
    ASSERT_NE(hero, nullptr);
    BUFF poison{};  // harmful: the lower row
    poison.nID = 2;
    poison.nDuration = 400;
    poison.nElapsed = 371;  // 29 ticks left
    BUFF blessing{};
    blessing.nID = 0;
    blessing.nDuration = 400;
    blessing.nElapsed = 100;
    blessing.pNext = &poison;
    hero->pBuffList = &blessing;
    hero->pStateList = nullptr;
    for (uint32_t tick : {0u, 1u, 2u, 3u, 4u, 6u}) {
        SCOPED_TRACE(tick);
        g_nGlobalCoolTimeCount = tick;
        const Draws d = Record([&] { UI_DrawBuffInfo(hero, 300, 200, 100); });
        const bool blinkOn = (tick & 2) == 0;
        ASSERT_EQ(d.size(), blinkOn ? 2u : 1u);
        EXPECT_TRUE(HasBox(d, 300, 200, 9, 9)) << "the blessing, upper row, always shown";
        EXPECT_EQ(HasBox(d, 300, 210, 9, 9), blinkOn) << "the poison, lower row, blinking";
    }
    blessing.nElapsed = 370;  // exactly 30 left: blinks too
    g_nGlobalCoolTimeCount = 2;
    EXPECT_TRUE(Record([&] { UI_DrawBuffInfo(hero, 300, 200, 100); }).empty());
    EXPECT_EQ(GRPX_Scale, 100);
    hero->pBuffList = nullptr;
    g_nGlobalCoolTimeCount = 0;
}

TEST_F(BattleDisplay, TheFiveLooksOfAClassIcon) {
    struct Case {
        int look;
        int sx, h, maskX;
        int transparency;
    } cases[] = {
        {0, 323 + 41, 45, 404, 10},
        {1, 405 + 41, 45, 404, 60},
        {2, 323 + 41, 36, 361, 0},
        {3, 323 + 41, 45, 447, 0},
        {4, 405 + 41, 45, 447, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        // Icon 13: column 3, row 1.
        const Draws d = Record([&] { UI_CharacterDraw_Icon(10, 20, 13, c.look, 100, 10); });
        ASSERT_EQ(d.size(), 1u);
        const touchtest::Source s = SourceOf(d[0], 3);
        EXPECT_EQ(s.x, c.sx);
        EXPECT_EQ(s.y, 2 + 3 * 46);
        EXPECT_EQ(s.h, c.h);
        const double maskX = d[0].coord1[0] * 512.0 / 65536;
        EXPECT_NEAR(std::min(maskX, d[0].coord1[4] * 512.0 / 65536), c.maskX, 0.6);
        EXPECT_TRUE(HasBox(d, 10, 20, 40, c.h));
    }
    EXPECT_TRUE(Record([] { UI_CharacterDraw_Icon(10, 20, 13, 5, 100, 0); }).empty());
}

TEST_F(BattleDisplay, AnEmptyPartyPlaceHidesItsPortrait) {
    VPOBJECT portrait = slot;
    UI_CharacterState_Process(&portrait, 1);
    EXPECT_EQ(portrait.used, 2u);
    EXPECT_EQ(UI_CharacterState_Draw(&portrait, 1), 0);
    EXPECT_TRUE(Record([&] { UI_CharacterState_Draw(&portrait, 1); }).empty());
    CHARACTER* hero = CHARSYSTEM_Allocate();
    ASSERT_NE(hero, nullptr);
    hero->nKind = CHAR_KIND_HERO;
    hero->nClass = 0;
    hero->nSkillPoint = 1;
    ASSERT_EQ(PARTY_SetMember(1, hero), 1);
    UI_CharacterState_Process(&portrait, 1);
    EXPECT_EQ(portrait.used, 1u);
    PLAYER_pActivePlayer = hero;
    const Draws d = Record([&] { EXPECT_EQ(UI_CharacterState_Draw(&portrait, 1), 1); });
    EXPECT_TRUE(HasBox(d, portrait.x + 4, portrait.y + 1, 40, 45)) << "the class icon";
    EXPECT_TRUE(HasBox(d, portrait.x + 37, portrait.y + 22, 21, 4)) << "the life gauge";
    EXPECT_TRUE(HasBox(d, portrait.x + 20, portrait.y + 34, 38, 2)) << "the experience gauge";
}

TEST_F(BattleDisplay, TheSkillPointMarkBlinks) {
    for (uint32_t frame = 0; frame < 6; ++frame) {
        g_nGlobalFrame = frame;
        const Draws d = Record([&] { UI_DrawSkillPoint(&slot, 2); });
        ASSERT_EQ(d.size(), 1u);
        EXPECT_NEAR(d[0].color[3], (frame < 3 ? 80 : 100) * 65536 / 100, 700);
    }
    EXPECT_TRUE(Record([&] { UI_DrawSkillPoint(&slot, 0); }).empty());
    g_nGlobalFrame = 0;
}

}  // namespace
