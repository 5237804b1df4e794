// The game menu and the inventory page in the sample game, headless on the virtual clock, by the run
// script tests/scripts/inventory_enchant.txt: back opens the menu with its seven tabs, right twice
// chooses the inventory tab, select opens the page over the bags and the hero's equipment, the
// focus walks from the bags onto the sword; with an enchant scroll in the bags the scroll is
// carried onto the sword, the apply task pulses for six frames and the sword shows +1. The new game's
// starting bags hold the scroll in their third cell.
#include <gtest/gtest.h>

#include <cstring>

#include "character/s_character.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_inven.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr int kScroll = 23, kWeaponSlot = 6, kScrollCell = 2;

class InventoryPage : public testsupport::AppletTest {
};

TEST_F(InventoryPage, TheMenuOpensTheInventoryPageAndAScrollEnchantsTheSword) {
    LoadScript("inventory_enchant.txt");
    watch.Rest(0, 300);
    DelegateCall_startClet();
    RunUntil(85);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
    EXPECT_EQ(GAMEMENU_nTabIndex, 0);
    RunUntil(97);
    EXPECT_EQ(GAMEMENU_nTabIndex, 2) << "right twice: the inventory tab";

    RunUntil(105);
    ASSERT_EQ(GAMESTATE_nState, 6);
    EXPECT_TRUE(INVENUI_bOn);
    EXPECT_EQ(INVENMENU_nActiveArea, 1);
    CHARACTER* hero = PARTY_GetMenuCharacter();
    ASSERT_NE(hero, nullptr);
    ITEM* sword = CHAR_GetEquipItem(hero, kWeaponSlot);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(INVEN_pItem[0][kScrollCell], nullptr) << "the starting bags' scroll";
    EXPECT_EQ(INVEN_GetItemCount(kScroll), 1);

    RunUntil(195);
    EXPECT_EQ(INVENMENU_nActiveArea, 0) << "left out of the bags into the equipment";
    ASSERT_NE(EQUIPUI_pEquipBox, nullptr);
    EXPECT_EQ(EQUIPUI_pEquipBox->nFocus, kWeaponSlot) << "down to the last row and onto the sword";

    EXPECT_EQ(INVENCURSOR_Cursor.nMode, INVENCURSOR_APPLY) << "the scroll on the cursor";
    const int before = ITEM_GetEnchant(sword);
    RunUntil(201);
    ASSERT_TRUE(INVENTASK_IsOn());
    // The highlight's frames advance one a frame from the frame of the key; the sword is enchanted
    // on the fifth.
    for (int frame = 1; frame <= 6; ++frame) {
        RunUntil(200 + frame);
        EXPECT_EQ(ITEM_GetEnchant(sword), frame >= 5 ? before + 1 : before) << frame;
    }
    RunUntil(215);
    EXPECT_FALSE(INVENTASK_IsOn());
    EXPECT_EQ(INVEN_GetItemCount(kScroll), 0) << "the scroll is used up";
    // The description is the sword's, and the name drawn over it carries the enchant.
    EXPECT_EQ(DESC_pData, reinterpret_cast<uintptr_t>(sword));
    char name[ITEM_NAME_SIZE];
    ITEM_GetName(sword, name, sizeof name);
    EXPECT_NE(std::strstr(name, "+1"), nullptr) << name;
    RunUntil(260);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY) << "back twice: the menu, then the town";
    RunUntil(300);
}

}  // namespace
