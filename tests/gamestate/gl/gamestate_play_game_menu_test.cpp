// The touch game menu and the shop's pop-up buttons, headless on the virtual clock:
// tests/scripts/game_menu.txt opens the menu from the pad's menu button, switches tabs and closes
// it with the close button's flash, then sells three of a stack of five red potions at the
// merchant through the description's sell button and the split dialog.
#include <gtest/gtest.h>

#include <cstdint>

#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "support/applet_fixture.h"
#include "touch/w_ItemDivide.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_desc.h"
#include "world/s_inventory.h"

namespace gamestate_play_game_menu_test {

namespace {

constexpr int kPlay = 2, kMenu = 3, kStore = 16;
constexpr int kRedPotion = 5;

class GameMenuScript : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("game_menu.txt");
    }
};

TEST_F(GameMenuScript, TheMenuOpensSwitchesTabsClosesAndTheShopSellsThreeOfAStack) {
    // Its touches open the game menu after a few steps on the square: watched up to them.
    watch.Rest(0, 149);
    DelegateCall_startClet();
    RunWithTouches(148);
    ASSERT_EQ(GAMESTATE_nState, kPlay);

    // The menu button's press runs its few frames, then the menu opens on page 0 over the saved
    // play screen, its frame counter counting the bars in.
    RunWithTouches(160);
    ASSERT_EQ(GAMESTATE_nState, kMenu);
    EXPECT_EQ(TouchUIView_getState(), 0);
    EXPECT_TRUE(isSaveLcdOn);
    EXPECT_GT(g_uiView.nFrame, 4u) << "the bars are in";

    RunWithTouches(175);
    EXPECT_EQ(TouchUIView_getState(), 1);
    RunWithTouches(190);
    EXPECT_EQ(TouchUIView_getState(), 5);

    // The close button flashes for three frames, then play resumes with a full repaint.
    RunWithTouches(202);
    EXPECT_EQ(GAMESTATE_nState, kMenu) << "still flashing";
    RunWithTouches(210);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(TouchUIView_getState(), 11);
    EXPECT_FALSE(isSaveLcdOn);

    RunWithTouches(285);
    ASSERT_EQ(GAMESTATE_nState, kStore);
    ASSERT_EQ(INVEN_GetItemCount(kRedPotion), 5);
    const uint32_t money = INVEN_GetMoney();

    // The potions touched in the upper right: their description stands in the lower left.
    RunWithTouches(305);
    EXPECT_EQ(DESC_bDisplay, 1);
    EXPECT_EQ(DESC_nX, 0);
    EXPECT_EQ(DESC_nY + DESC_nHeight, 320);
    EXPECT_GT(PopUpButton_GetCount(), 1);

    RunWithTouches(315);
    ASSERT_EQ(UI_ItemDivideIsOn(), 1);
    EXPECT_EQ(DIVIDESYSTEM_Cursor.nMaximum, 5);
    EXPECT_EQ(DIVIDESYSTEM_Cursor.nCount, 1);
    RunWithTouches(338);
    EXPECT_EQ(DIVIDESYSTEM_Cursor.nCount, 3);

    RunWithTouches(375);
    EXPECT_EQ(UI_ItemDivideIsOn(), 0);
    EXPECT_EQ(INVEN_GetItemCount(kRedPotion), 2);
    EXPECT_EQ(INVEN_GetMoney(), money + 6) << "three at 2 copper";

    RunWithTouches(395);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
}

}  // namespace

}  // namespace gamestate_play_game_menu_test
