// The old altar of the sample town, headless on the virtual clock: the run script of
// tests/scripts/town_altar.txt walks the hero to the altar in the town's south-east corner, talks
// to it and chooses its one task. With the offering (item 858) in the bags the altar takes it and
// its warden, monster 23, stands on the lawn north-west of the square under a rising glow; without
// it the altar says so and nothing comes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace {

constexpr int kOffering = 858, kWarden = 23;

class TownAltar : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("town_altar.txt");
    }
    static std::string BoxText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
};

TEST_F(TownAltar, TheOfferingBringsTheWardenOntoTheSquare) {
    watch.InSight(640);
    DelegateCall_startClet();
    // The offering goes into the bags on the way, once play has begun.
    RunUntil(300);
    ASSERT_EQ(MAP_nID, 0);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    ASSERT_EQ(INVEN_SaveItemData(kOffering, 1), 1);
    RunUntil(585);
    ASSERT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, kWarden), nullptr);
    ASSERT_EQ(INVEN_GetItemCount(kOffering), 1);
    // The warden first stands at the centre of tile (10, 10) with the arrival glow on it.
    const CHARACTER* warden = nullptr;
    for (uint32_t f = 586; f <= 640 && warden == nullptr; ++f) {
        RunUntil(f);
        warden = CHARSYSTEM_Find(CHAR_KIND_MONSTER, kWarden);
    }
    ASSERT_NE(warden, nullptr) << BoxText();
    EXPECT_EQ(warden->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(warden->x, 168);
    EXPECT_EQ(warden->y, 168);
    EXPECT_NE(warden->pEffectList, nullptr);
    // The offering is gone and play goes on without a message box.
    RunUntil(640);
    EXPECT_EQ(INVEN_GetItemCount(kOffering), 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(BoxText(), "");
    // The hero walks back towards the square; the warden is in view at the end.
    RunUntil(960);
    warden = CHARSYSTEM_Find(CHAR_KIND_MONSTER, kWarden);
    ASSERT_NE(warden, nullptr);
    const CHARACTER* hero = PLAYER_pActivePlayer;
    ASSERT_NE(hero, nullptr);
    EXPECT_LT(std::abs(warden->x - hero->x), 240);
    EXPECT_LT(std::abs(warden->y - hero->y), 160);
}

TEST_F(TownAltar, WithoutTheOfferingTheAltarSaysSo) {
    DelegateCall_startClet();
    RunUntil(600);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, kWarden), nullptr);
    EXPECT_EQ(BoxText(), "The altar stays silent. It asks for an offering.");
    POPUPMSG_Free();
}

}  // namespace
