// The fight of the sample field played by touch alone, headless on the virtual clock: the run
// script tests/scripts/touch_fight.txt walks the hero on the virtual pad's triangles (a slide from
// the right one into the upper one turns him without a stop), taps the attack button beside the
// slime and the first skill shortcut, whose cool-down pie turns, enlarges the mini map and opens
// the world map from it, and hands the lead to the second portrait's companion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL.h"
#include "graphics/w_ImageSystem.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "support/gl_recorder.h"
#include "touch/vp_control.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_play_touch_test {

namespace {

constexpr int kDeviceScale = 2;
constexpr int kActWalk = 1, kActAttack = 2;
constexpr int kPlay = 2, kWorldMap = 37;

class TouchFight : public testsupport::AppletTest {
protected:
    // Runs until frames frames have run, handing in the script's keys through the key entry and
    // its touches through the touch entry in device pixels, as the shell does.
    void Play(uint32_t frames) {
        while (g_nGlobalFrame < frames) {
            for (; next < script.size() && script[next].nFrame <= g_nGlobalFrame; ++next) {
                const RunScriptEvent& e = script[next];
                if (RunScript_HandGameEvent(e)) continue;  // a new game started past the front end
                if (e.nEvent == RUNSCRIPT_KEY_PRESS || e.nEvent == RUNSCRIPT_KEY_RELEASE) {
                    handleCletEvent_Key(static_cast<uint32_t>(e.nEvent), e.a);
                } else {
                    int32_t point[2] = {e.a * kDeviceScale, e.b * kDeviceScale};
                    handleCletEvent(static_cast<uint32_t>(e.nEvent), point, 0);
                }
            }
            testsupport::RunFor(10);
        }
    }
};

// Wedges of the cool-down pie drawn in one frame: draws from image unit 3's texture with the
// cool-down wedge's size.
int PieWedges(const std::vector<glrec::Draw>& draws) {
    SGL_Texture* icons = IMGSYS_GetGroup(3);
    if (icons == nullptr) return -1;
    int n = 0;
    for (const glrec::Draw& d : draws) {
        if (d.texture0 != icons->GetName()) continue;
        const double w = std::hypot(flattest::Px(d.vertex[2] - d.vertex[0]), flattest::Px(d.vertex[3] - d.vertex[1]));
        const double h = std::hypot(flattest::Px(d.vertex[4] - d.vertex[0]), flattest::Px(d.vertex[5] - d.vertex[1]));
        if ((std::abs(w - 8) < 0.6 && std::abs(h - 19) < 0.6) || (std::abs(w - 19) < 0.6 && std::abs(h - 8) < 0.6)) ++n;
    }
    return n;
}

TEST_F(TouchFight, TheFieldFightPlayedByTouch) {
    LoadScript("touch_fight.txt");
    DelegateCall_startClet();
    Play(300);
    ASSERT_EQ(MAP_nID, 1) << "the pad walked the hero through the town's gate";
    CHARACTER* hero = PARTY_GetMember(0);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(PLAYER_pActivePlayer, hero);
    EXPECT_GT(hero->x, 0);

    // Held right, slid into the upper triangle: the hero turns north without a stop.
    Play(376);
    EXPECT_EQ(hero->nDir, 3);
    const int32_t turnX = hero->x;
    bool stopped = false;
    for (uint32_t f = 377; f <= 420; ++f) {
        Play(f);
        if (hero->pAction == nullptr || hero->pAction->nID != kActWalk) stopped = true;
    }
    EXPECT_FALSE(stopped) << "the slide turns him while he walks";
    EXPECT_EQ(hero->nDir, 2);
    EXPECT_LT(hero->y, 26 * 16 + 8 - 60) << "north of the track";
    const int32_t turnedY = hero->y;
    EXPECT_LE(std::abs(hero->x - turnX), 8);
    // Lifted: he stops; the next hold of the right triangle takes him east on that row.
    Play(440);
    const int32_t row = hero->y;
    EXPECT_LE(std::abs(row - turnedY), 16) << "he stopped when the finger lifted";
    Play(485);
    EXPECT_EQ(hero->y, row);
    EXPECT_GT(hero->x, turnX + 100);

    // The attack button beside the slime: the default attack on it.
    bool attacked = false;
    for (uint32_t f = 489; f <= 534; ++f) {
        Play(f);
        if (hero->pAction != nullptr && hero->pAction->nID == kActAttack) attacked = true;
    }
    EXPECT_TRUE(attacked);

    // The first skill shortcut: the skill runs and its pie turns as the cool-down runs out.
    // The skill waits until the hero has caught up with the slime.
    uint32_t skillFrame = 0;
    for (uint32_t f = 535; f <= 580 && skillFrame == 0; ++f) {
        Play(f);
        if (hero->pAction != nullptr && hero->pAction->nID == PLAYER_ShortcutBar[0].nID) skillFrame = f;
    }
    ASSERT_NE(skillFrame, 0u) << "the skill ran";
    ASSERT_NE(PLAYER_ShortcutBar[0].pAct, nullptr);
    EXPECT_GT(PLAYER_ShortcutBar[0].pAct->nCoolEnd, g_nGlobalCoolTimeCount);
    Play(skillFrame + 3);
    glrec::Start();
    Play(skillFrame + 4);
    const int early = PieWedges(glrec::Stop());
    Play(skillFrame + 25);
    glrec::Start();
    Play(skillFrame + 26);
    const int late = PieWedges(glrec::Stop());
    EXPECT_GT(early, late) << "the shaded share shrinks";
    EXPECT_GT(late, 0);

    // The mini map: enlarged, then the world map; its exit returns to play.
    Play(620);
    EXPECT_EQ(gVpControl[VP_MINIMAP].miniMapMode, 1u);
    Play(655);
    EXPECT_EQ(GAMESTATE_nState, kWorldMap);
    EXPECT_EQ(gVpControl[VP_MINIMAP].miniMapMode, 0u);
    Play(685);
    EXPECT_EQ(GAMESTATE_nState, kPlay);

    // The second portrait: the lead passes to that companion.
    ASSERT_NE(PARTY_GetMember(1), nullptr);
    Play(715);
    EXPECT_EQ(PLAYER_pActivePlayer, PARTY_GetMember(1));
}

}  // namespace

}  // namespace gamestate_play_touch_test
