// The game menu and the inventory page in the sample game, headless on the virtual clock, by the run
// script tests/scripts/inventory_enchant.txt: back opens the menu with its seven tabs, right twice
// chooses the inventory tab, select opens the page over the bags and the hero's equipment, the
// focus walks from the bags onto the sword; with an enchant scroll in the bags the scroll is
// carried onto the sword, the apply task pulses for six frames and the sword shows +1. The enchant
// waits on the item upgrades: until they are real (and the sample data holds the scroll), that part
// is skipped.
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
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr int kScroll = 23, kWeaponSlot = 6, kScrollCell = 2;

class InventoryPage : public testsupport::AppletTest {
protected:
    // True when the sample data holds the enchant scroll and the item upgrades enchant with it.
    static bool CanEnchant(const ITEM* sword) {
        if (ITEMDATABASE_GetRow(kScroll) == nullptr || sword == nullptr) return false;
        ITEM* scroll = ITEMSYSTEM_CreateItem(kScroll);
        const bool can = scroll != nullptr && ITEMSYSTEM_IsEnchantable(sword, scroll) != 0;
        if (scroll != nullptr) ITEMPOOL_Free(scroll);
        return can;
    }
};

TEST_F(InventoryPage, TheMenuOpensTheInventoryPageAndAScrollEnchantsTheSword) {
    LoadScript("inventory_enchant.txt");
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
    const bool enchant = CanEnchant(sword);
    // Until the sample game hands the hero a scroll, the test lays one in the third cell.
    if (enchant && INVEN_pItem[0][kScrollCell] == nullptr) {
        ITEM* scroll = ITEMSYSTEM_CreateItem(kScroll);
        ASSERT_NE(scroll, nullptr);
        INVEN_SaveItemDirect(scroll, 0, kScrollCell);
    }

    RunUntil(195);
    EXPECT_EQ(INVENMENU_nActiveArea, 0) << "left out of the bags into the equipment";
    ASSERT_NE(EQUIPUI_pEquipBox, nullptr);
    EXPECT_EQ(EQUIPUI_pEquipBox->nFocus, kWeaponSlot) << "down to the last row and onto the sword";
    if (!enchant) {
        RunUntil(260);  // the script leaves the page
        EXPECT_NE(GAMESTATE_nState, 6);
        GTEST_SKIP() << "waits on item upgrades (and an enchant scroll in the sample data)";
    }

    EXPECT_EQ(INVENCURSOR_Cursor.nMode, INVENCURSOR_APPLY) << "the scroll on the cursor";
    const int before = ITEM_GetEnchant(sword);
    RunUntil(201);
    ASSERT_TRUE(INVENTASK_IsOn());
    // The highlight's frames advance one a frame; the sword is enchanted on the fifth.
    for (int frame = 1; frame <= 6; ++frame) {
        RunUntil(201 + frame);
        EXPECT_EQ(ITEM_GetEnchant(sword), frame >= 5 ? before + 1 : before) << frame;
    }
    RunUntil(215);
    EXPECT_FALSE(INVENTASK_IsOn());
    EXPECT_EQ(INVEN_GetItemCount(kScroll), 0) << "the scroll is used up";
    EXPECT_NE(std::strstr(DESC_pText, "+1"), nullptr) << DESC_pText;
    RunUntil(260);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY) << "back twice: the menu, then the town";
}

}  // namespace
