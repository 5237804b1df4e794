// The sample mine, headless on the virtual clock: the run script of tests/scripts/mine_entrance.txt
// walks from the town into the field and down its west edge to the mine entrance, takes the way
// down, which opens the grade chooser over the saved screen, and chooses grade 2, which takes the
// party into the mine.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "character/s_character.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/gamestate_minelevel.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "support/applet_fixture.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace {

class MineEntrance : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("mine_entrance.txt");
    }
};

TEST_F(MineEntrance, TheWayDownAsksForTheGradeAndGradeTwoTakesThePartyIn) {
    watch.Rest(0, 704);
    watch.InSight(704);
    DelegateCall_startClet();
    RunUntil(509);
    ASSERT_EQ(MAP_nID, 212);  // the field's corner led to the mine entrance
    ASSERT_EQ(GAMESTATE_nState, 2);
    uint32_t opened = 0;
    std::array<int, 4> before{};
    while (g_nGlobalFrame < 589 && GAMESTATE_nState != 50) {
        before = Logical(415, 115);
        RunUntil(g_nGlobalFrame + 1);
        opened = g_nGlobalFrame;
    }
    ASSERT_EQ(GAMESTATE_nState, 50) << "the chooser did not open";
    EXPECT_EQ(MAP_nID, 212);
    EXPECT_EQ(MINELEVEL_nGrade, 0);
    // Over the saved screen: the software frame is the saved one, the floor right of the pop-up
    // (clear of the touch controls, which a pop-up hides) as the play screen left it.
    RunUntil(opened + 2);
    EXPECT_TRUE(isSaveLcdOn);
    EXPECT_EQ(Hash(GRP_MainFrameBuffer), Hash(GRP_BackFrameBuffer));
    ExpectRgb(Logical(415, 115), before[0], before[1], before[2], "the floor beside the chooser");
    // Down twice: grade 2; select takes the party into the mine on it.
    RunUntil(618);
    EXPECT_EQ(GAMESTATE_nState, 50);
    EXPECT_EQ(MINELEVEL_nGrade, 2);
    RunUntil(664);
    EXPECT_EQ(MAP_nID, 211);
    EXPECT_EQ(GAMESTATE_nState, 2);
    EXPECT_EQ(MINELEVEL_nGrade, 2);
    EXPECT_FALSE(isSaveLcdOn);
    const CHARACTER* hero = PLAYER_pActivePlayer;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->x >> 4, 8);
    EXPECT_EQ(hero->y >> 4, 8);
    RunUntil(704);
}

}  // namespace
