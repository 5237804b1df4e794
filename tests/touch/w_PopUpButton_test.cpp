// The context pop-up's inventory actions by touch over the item catalogue: a touched equip button
// puts the described item on from its bag slot, a button shown as not available, an empty slot or
// another screen's action runs nothing.
#include <gtest/gtest.h>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_util.h"
#include "support/item_tables.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_party.h"

namespace {

using testsupport::kItemBag;
using testsupport::kItemSword;

constexpr int kEquip = 1, kSell = 20;
constexpr int kWeaponSlot = 6;

class PopUpInven : public testsupport::ItemTablesTest {
protected:
    void SetUp() override {
        ItemTablesTest::SetUp();
        CHARSYSTEM_pPool = nullptr;
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        PARTY_Initialize();
        INVEN_Initialize();
        POPUPMSG_Reset();
        PopUpButton_Init();
        hero = CHARSYSTEM_Allocate();
        hero->nKind = CHAR_KIND_HERO;
        hero->nLevel = 5;
        hero->nMercenarySlot = 0;
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);
        sword = ITEMSYSTEM_CreateItem(kItemSword);
        sword->nValue = UTIL_SetBitValue(sword->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                         ITEM_INTACT_DURABILITY);
        INVEN_SaveItemDirect(sword, 0, 3);
        selectedItem = sword;
        PopUpButton_SetPosition(10, 10, hero);
    }
    void TearDown() override {
        selectedItem = nullptr;
        PopUpButton_Init();
        POPUPMSG_Free();
        POPUPMSG_Reset();
        PARTY_Initialize();
        CHARSYSTEM_pPool = nullptr;
        ItemTablesTest::TearDown();
    }
    CHARACTER* hero = nullptr;
    ITEM* sword = nullptr;
};

TEST_F(PopUpInven, TheEquipButtonPutsTheItemOn) {
    PopUpButton_SetButton(23, 3);  // the corner button first: the equip button is the second
    PopUpButton_SetButton(kEquip, 0);
    EXPECT_EQ(PopUpButton_TouchInven(1), 1);
    EXPECT_EQ(CHAR_GetEquipItem(hero, kWeaponSlot), sword);
    EXPECT_EQ(INVEN_pItem[0][3], nullptr);
    EXPECT_EQ(selectedItem, nullptr) << "the description follows the emptied slot";
}

TEST_F(PopUpInven, ButtonsThatRunNothing) {
    struct Case {
        const char* what;
        int action, kind, slot;
    };
    const Case cases[] = {
        {"equip shown as not available", kEquip, 1, 0},
        {"an empty slot", kEquip, 0, 3},
        {"the store's sell button", kSell, 0, 0},
        {"a slot outside the pop-up", kEquip, 0, 5},
    };
    for (const Case& c : cases) {
        PopUpButton_Init();
        PopUpButton_SetPosition(10, 10, hero);
        PopUpButton_SetButton(c.action, c.kind);
        EXPECT_EQ(PopUpButton_TouchInven(c.slot), 0) << c.what;
        EXPECT_EQ(INVEN_pItem[0][3], sword) << c.what;
        EXPECT_EQ(CHAR_GetEquipItem(hero, kWeaponSlot), nullptr) << c.what;
    }
}

}  // namespace
