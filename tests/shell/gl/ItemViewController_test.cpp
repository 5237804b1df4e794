// The item screen on the sample game: each item's equipment level and base figure, the item made
// into the bags or onto the ground when they are full, a class without items, and both picker
// components back at their first row when the screen is left.
#include "shell/ItemViewController.h"

#include <string>

#include "developer_fixture.h"
#include "engine/i_exceldata.h"
#include "support/game_tables.h"
#include "world/s_item.h"

namespace {

using devtest::DeveloperScreens;

constexpr int kShortSword = 7, kLeatherArmour = 3, kRedPotion = 5;

class ItemScreen : public DeveloperScreens {
protected:
    // Picks the class by name and the item by its row; false when either is not listed.
    static bool Pick(ItemViewController& screen, const std::string& category, int item) {
        int c = 0;
        while (c < static_cast<int>(screen.categories.size()) && screen.categories[static_cast<size_t>(c)] != category) ++c;
        if (!screen.pickerView->spin_to(c, 0)) return false;
        for (int i = 0; i < static_cast<int>(screen.names.size()); ++i)
            if (screen.names[static_cast<size_t>(i)].identity == item) return screen.pickerView->spin_to(i, 1);
        return item < 0;
    }
};

// The weapon's damage formula, the armour's defence formula, each at the item's level; anything
// else 0. The short sword is made level 10 in the loaded table: its formula is a x 3 + 8.
TEST_F(ItemScreen, AWeaponShowsItsFormulaAtItsLevelOtherItemsShowTheirOwn) {
    testsupport::PokeU8(EXCELDATA_ITEMDATABASE, kShortSword, 4, 10);
    auto screen = Open<ItemViewController>();
    EXPECT_EQ(screen->pickerView->row_size_for_component(0).width, 180);
    EXPECT_EQ(screen->pickerView->row_size_for_component(1).width, 300);
    struct Case {
        const char* category;
        int item;
        const char* level;
        const char* value;
    } cases[] = {
        {"Sword", kShortSword, "10", "38"},
        {"Armour", kLeatherArmour, "1", "7"},  // a x 3 + 4
        {"Potion", kRedPotion, "1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        ASSERT_TRUE(Pick(*screen, c.category, c.item));
        EXPECT_EQ(screen->levelLabel->text, c.level);
        EXPECT_EQ(screen->valueLabel->text, c.value);
        EXPECT_EQ(screen->idField->text, std::to_string(c.item));
    }
}

TEST_F(ItemScreen, WithFullBagsTheItemLiesUnderTheHero) {
    while (INVEN_SaveItemData(13, 1)) {
    }
    const int bagged = BagItems();
    const int ground = MAPITEMSYSTEM_nCount;
    auto screen = Open<ItemViewController>();
    ASSERT_TRUE(Pick(*screen, "Sword", kShortSword));
    screen->button->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(BagItems(), bagged);
    ASSERT_EQ(MAPITEMSYSTEM_nCount, ground + 1);
    const MAPITEM& laid = MAPITEMSYSTEM_pPool[MAPITEMSYSTEM_nCount - 1];
    ASSERT_NE(laid.pItem, nullptr);
    EXPECT_EQ(ITEM_GetItemData(laid.pItem), static_cast<uint32_t>(kShortSword));
    EXPECT_EQ(laid.x, hero->x);
    EXPECT_EQ(laid.y, hero->y);
}

// A class without item rows (the sample's unused class rows from 18 on) shows nothing and its
// button makes nothing.
TEST_F(ItemScreen, AClassWithoutItemsLeavesTheFieldsEmptyAndTheButtonIdle) {
    auto screen = Open<ItemViewController>();
    ASSERT_TRUE(Pick(*screen, DeveloperScreen_RowName(EXCELDATA_ITEMCLASSBASE, 18, 0), -1));
    EXPECT_TRUE(screen->names.empty());
    EXPECT_EQ(screen->levelLabel->text, "");
    EXPECT_EQ(screen->valueLabel->text, "");
    EXPECT_EQ(screen->idField->text, "");
    const int bagged = BagItems(), ground = MAPITEMSYSTEM_nCount;
    const uint32_t money = INVEN_GetMoney();
    screen->button->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(BagItems(), bagged);
    EXPECT_EQ(MAPITEMSYSTEM_nCount, ground);
    EXPECT_EQ(INVEN_GetMoney(), money);
}

TEST_F(ItemScreen, LeavingTheScreenReturnsBothComponentsToTheFirstRow) {
    auto screen = Open<ItemViewController>();
    ASSERT_TRUE(Pick(*screen, "Armour", kLeatherArmour));
    screen->begin_appearance_transition(false, true);
    screen->end_appearance_transition();
    EXPECT_EQ(screen->pickerView->selected_row(0), 0);
    EXPECT_EQ(screen->pickerView->selected_row(1), 0);
    screen->begin_appearance_transition(true, true);
    screen->end_appearance_transition();
    EXPECT_EQ(screen->names.size(), screen->datas.front().second.size());
    EXPECT_EQ(screen->idField->text, std::to_string(screen->names.front().identity));
}

}  // namespace
