// The smith's forge, headless on the virtual clock: tests/scripts/smith_forge.txt walks the hero
// to Dunstan, the blacksmith of the town, and asks him to forge; he works the metal and leaves,
// and his box tells how it went while the weapon lies in the bags.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace gamestate_play_forge_test {

namespace {

constexpr int kSmith = 24;
constexpr int kPlay = 2;
constexpr int kForged = 35, kForgedBest = 36;

class SmithForge : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("smith_forge.txt");
    }
    static int Weapons() {
        int n = 0;
        for (auto& bag : INVEN_pItem)
            for (ITEM* item : bag) n += item != nullptr && (ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_WEAPON) != 0 ? 1 : 0;
        return n;
    }
    static std::string Text(int row) { return UI_GetTableText(EXCELDATA_TEXTDATABASE, row); }
};

TEST_F(SmithForge, TheSmithForgesLeavesAndTheBoxTellsHowItWent) {
    watch.Rest(0, 530);
    watch.InSight(530);
    DelegateCall_startClet();
    RunUntil(430);
    ASSERT_EQ(MAP_nID, 0);
    CHARACTER* smith = CHARSYSTEM_Find(CHAR_KIND_NPC, kSmith);
    ASSERT_NE(smith, nullptr);
    EXPECT_EQ(smith->x / 16, 43);
    EXPECT_EQ(smith->y / 16, 14);
    EXPECT_EQ(PLAYER_pNearNPC, smith);  // the hero stands beside him, facing him
    const int weaponsBefore = Weapons();

    std::string box;
    int stateWithBox = -1;
    for (uint32_t f = 431; f <= 470 && box.empty(); ++f) {
        RunUntil(f);
        if ((POPUPMSG_bOn & 1) != 0 && POPUPMSG_pText != nullptr) {
            box = POPUPMSG_pText;
            stateWithBox = GAMESTATE_nState;
        }
    }
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(stateWithBox, kPlay);
    EXPECT_EQ(smith->nSituation == CHAR_SITUATION_VANISHING || smith->nSituation == CHAR_SITUATION_FREE, true);

    // The town's chance is sure for a starting hero, and random equipment for the town's level
    // always has a weapon to give: the smith forges one, plain or at its best, into the bags.
    EXPECT_TRUE(box == Text(kForged) || box == Text(kForgedBest)) << box;
    EXPECT_EQ(Weapons(), weaponsBefore + 1);

    // Select closes the box; the smith has gone and play goes on.
    RunUntil(510);
    EXPECT_EQ(POPUPMSG_bOn & 1, 0);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, kSmith), nullptr);
    RunUntil(530);
}

}  // namespace

}  // namespace gamestate_play_forge_test
