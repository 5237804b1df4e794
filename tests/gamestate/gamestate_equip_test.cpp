// The equipment page over the play fixture and the item catalogue: the candidates of a slot in
// bag order with the empty entry, the first 24 of more and no empty entry, the off-hand slot
// taking off-hand capable weapons for classes 0 and 2 only, putting on and taking off from the
// list, and back closing the list before leaving.
#include <gtest/gtest.h>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_equip.h"
#include "gamestate/state_game.h"
#include "play_fixture.h"
#include "support/item_tables.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_party.h"

namespace gamestate_equip_test {

namespace {

using playtest::PlayTest;

// Key roles for Key(): Select opens a list or chooses in it, and Back closes the list or leaves
// the page.
constexpr int kSelect = 4, kBack = 18;
// Slot indexes into hero->pEquip and the page's slot focus.
constexpr int kWeaponSlot = 6, kOffHandSlot = 7;

class EquipPage : public PlayTest {
protected:
    void MoreTables(testsupport::GameTables& t) override { testsupport::AddItemTables(t); }
    // Sets up items, inventory, list boxes and the description box before Start. It then gives the
    // hero two bags and opens state 5, the equipment page, which must create its box.
    void SetUp() override {
        PlayTest::SetUp();
        POPUPMSG_Reset();
        ITEMSYSTEM_Create();
        INVEN_Initialize();
        LISTBOXPOOL_Reset();
        LISTBOXPOOL_Create();
        DESC_Reset();
        DESC_Initialize();
        Start();
        hero->nLevel = 5;
        hero->nMercenarySlot = static_cast<int8_t>(CHARSYSTEM_nHeroMercenarySlot);
        for (int bag = 0; bag < 2; ++bag) INVEN_pBagSlot[bag] = ITEMSYSTEM_CreateItem(testsupport::kItemBag);
        GAMESTATE_SetState(5);
        ASSERT_NE(EQUIPUI_pEquipBox, nullptr);
    }
    void TearDown() override {
        // Leaves the page only if the test is still on it, so that the page's exit runs before the
        // fixture's teardown.
        if (GAMESTATE_nState == 5) GAMESTATE_SetState(2);
        POPUPMSG_Free();
        POPUPMSG_Reset();
        PlayTest::TearDown();
    }
    // Creates the item, gives it intact durability and saves it straight into the given bag slot.
    static ITEM* Put(int id, int bag, int slot) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr);
        item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                        static_cast<uint32_t>(ITEM_INTACT_DURABILITY));
        INVEN_SaveItemDirect(item, bag, slot);
        return item;
    }
    // Focusing a slot and pressing Select opens that slot's candidate list.
    static void OpenList(int slot) {
        EQUIPUI_pEquipBox->nFocus = static_cast<int8_t>(slot);
        GAMESTATE_PressKeyEquip(Key(kSelect));
    }
};

// Bag 0 slot 5 is listed before bag 1 slot 0, and the armour is skipped. The null entry at the end
// stands for taking the weapon off, so 2 swords give 3 entries.
TEST_F(EquipPage, CandidatesInBagOrderWithTheEmptyEntry) {
    ITEM* b = Put(testsupport::kItemSword, 1, 0);
    ITEM* a = Put(testsupport::kItemSword, 0, 5);
    Put(testsupport::kItemArmour, 0, 1);  // another slot's item
    OpenList(kWeaponSlot);
    ASSERT_EQ(EQUIPMENU_nActiveArea, EQUIPMENU_AREA_LIST);
    ASSERT_EQ(EQUIPMENU_nItemCount, 3);
    EXPECT_EQ(EQUIPMENU_pItemList[0], a);
    EXPECT_EQ(EQUIPMENU_pItemList[1], b);
    EXPECT_EQ(EQUIPMENU_pItemList[2], nullptr);
    LISTBOX* list = EQUIPMENU_GetActiveBox();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->nVisibleColumns, 6);
    EXPECT_EQ(list->nCellWidth, 20);
    EXPECT_EQ(list->nGapX, 2);
    EXPECT_EQ(list->nFocus, 0);
}

// i/16 and i%16 fill bag 0 with slots 0–15 and put the rest in bag 1, slots 0–9. Only the first 24
// in bag order are listed, and there is no empty entry.
TEST_F(EquipPage, MoreThanTwentyFourListsTheFirstAndNoEmptyEntry) {
    ITEM* first[24] = {};
    for (int i = 0; i < 26; ++i) {
        ITEM* item = Put(testsupport::kItemSword, i / 16, i % 16);
        if (i < 24) first[i] = item;
    }
    ASSERT_EQ(EQUIPMENU_MakeItemList(kWeaponSlot), 1);
    ASSERT_EQ(EQUIPMENU_nItemCount, 24);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(EQUIPMENU_pItemList[i], first[i]) << i;
    EQUIPMENU_CloseItemList();
}

// Classes 0 and 2 list sword, shield and the empty entry, 3 in all. Class 1 lists only the shield
// and the empty entry, so its first entry is the shield.
TEST_F(EquipPage, TheOffHandTakesWeaponsForClassesZeroAndTwoOnly) {
    ITEM* sword = Put(testsupport::kItemSword, 0, 0);
    ITEM* shield = Put(testsupport::kItemShield, 0, 1);
    struct Case {
        int cls, count;
    };
    for (const Case c : {Case{0, 3}, Case{1, 2}, Case{2, 3}}) {
        hero->nClass = static_cast<int8_t>(c.cls);
        ASSERT_EQ(EQUIPMENU_MakeItemList(kOffHandSlot), 1);
        EXPECT_EQ(EQUIPMENU_nItemCount, c.count) << "class " << c.cls;
        EXPECT_EQ(EQUIPMENU_pItemList[0], c.count == 3 ? sword : shield);
        EQUIPMENU_CloseItemList();
    }
}

TEST_F(EquipPage, PuttingOnAndTakingOffFromTheList) {
    ITEM* sword = Put(testsupport::kItemSword, 0, 3);
    OpenList(kWeaponSlot);
    // Select on entry 0 puts the sword on and takes it out of bag 0 slot 3.
    GAMESTATE_PressKeyEquip(Key(kSelect));
    EXPECT_EQ(hero->pEquip[kWeaponSlot], sword);
    EXPECT_EQ(INVEN_pItem[0][3], nullptr);
    EXPECT_EQ(EQUIPMENU_nActiveArea, EQUIPMENU_AREA_SLOTS) << "either way the list closes";
    // The list holds only the empty entry now: choosing it takes the sword off.
    OpenList(kWeaponSlot);
    ASSERT_EQ(EQUIPMENU_nItemCount, 1);
    GAMESTATE_PressKeyEquip(Key(kSelect));
    EXPECT_EQ(hero->pEquip[kWeaponSlot], nullptr);
    // Taking the sword off puts it back into the inventory, where INVEN_FindItemSlot finds it.
    INVENPOS pos = 0;
    EXPECT_EQ(INVEN_FindItemSlot(sword, &pos), 1);
}

// The first Back closes only the list, and the second leaves for the game menu.
TEST_F(EquipPage, BackClosesTheListBeforeLeaving) {
    Put(testsupport::kItemSword, 0, 0);
    OpenList(kWeaponSlot);
    ASSERT_EQ(EQUIPMENU_nActiveArea, EQUIPMENU_AREA_LIST);
    GAMESTATE_PressKeyEquip(Key(kBack));
    EXPECT_EQ(EQUIPMENU_nActiveArea, EQUIPMENU_AREA_SLOTS);
    EXPECT_EQ(GAMESTATE_nState, 5);
    GAMESTATE_PressKeyEquip(Key(kBack));
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
}

}  // namespace

}  // namespace gamestate_equip_test
