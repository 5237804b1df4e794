// Crafting over a recipe table of the test's own: the recipe book's bits, count and list for 130
// rows, learning with and without the book, the stuff slots and the result count, taking one
// result's stuff from the bags, and the book's list: at most 99 rows, scrolling only above six,
// a tap selecting a row past the scrolled ones, the close button's effect and the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "gamestate/gamestate_mixture.h"
#include "gamestate/state_game.h"
#include "host/host_runloop.h"
#include "support/item_tables.h"
#include "touch/ScrollObj.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mixture.h"

namespace s_mixture_test {

using namespace testsupport;

namespace {

enum { kOrdinary = 0, kNothing = 1, kSpecial = 2, kRows = 130 };
constexpr int kFee = 500;

class Mixture : public ItemTablesTest {
protected:
    void AddTables(GameTables& t) override {
        t.Size(EXCELDATA_MIXTUREBASE, 29).Size(EXCELDATA_TEXTDATABASE, 2);
        // Every row is an ordinary recipe of nothing unless set below.
        for (int r = 0; r < kRows; ++r) t.At(EXCELDATA_MIXTUREBASE, r).u16(4, kItemRing).u16(22, 0xFFFF);
        // 0: armour from 3 potions (stackable) and 2 swords (one item each), fee 500, taught by
        // the recipe item.
        t.At(EXCELDATA_MIXTUREBASE, kOrdinary)
            .u16(2, kItemRecipe).u16(4, kItemArmour).u16(10, kItemPotion).u8(12, 3).u16(13, kItemSword).u8(15, 2)
            .u32(25, kFee);
        // 2: a special recipe on a sword, with 5 potions.
        t.At(EXCELDATA_MIXTUREBASE, kSpecial).u16(4, kItemRing).u16(10, kItemPotion).u8(12, 5).u16(22, kItemSword).u8(24, 1);
        for (int m : {16, 17, 18}) {
            t.At(EXCELDATA_TEXTDATABASE, m).u16(0, 3000 + m);
            t.Text(3000 + m, "Message " + std::to_string(m));
        }
    }
    void SetUp() override {
        ItemTablesTest::SetUp();
        host::clock_set_virtual(true, 1'700'000'000'000'000);
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        LISTBOXPOOL_Create();
        INVEN_Initialize();
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);
        ScrollObject_Initialize();
        DESC_Initialize();
    }
    void TearDown() override {
        MIXSYSTEM_CloseBook();
        POPUPMSG_Free();
        GAMESTATE_Reset();
        MIXSYSTEM_Reset();
        host::clock_set_virtual(false);
        ItemTablesTest::TearDown();
    }
    static std::string BoxText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    static void Learn(std::initializer_list<int> rows) {
        for (int r : rows) ASSERT_EQ(MIXSYSTEM_AddRecipe(r), 1) << r;
    }
    static std::vector<STUFFSLOT> Slots(int recipe) {
        std::vector<STUFFSLOT> s(4);
        MIXSYSTEM_MakeStuffSlot(recipe, s.data());
        return s;
    }
    static void GiveSwords(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(INVEN_SaveItemData(kItemSword, 1), 1);
    }
};

TEST_F(Mixture, BookBitsCountAndListOverAHundredAndThirtyRows) {
    EXPECT_EQ(MIXSYSTEM_GetRecipeBookSize(), 17);
    EXPECT_EQ(MIXSYSTEM_GetFirstRecipeID(), -1);
    Learn({129, 0, 8, 7, 127, 128});
    EXPECT_EQ(MIXSYSTEM_AddRecipe(8), 0);    // already known
    EXPECT_EQ(MIXSYSTEM_AddRecipe(130), 0);  // past the table
    EXPECT_EQ(MIXSYSTEM_AddRecipe(-1), 0);
    EXPECT_EQ(MIXSYSTEM_pRecipeBook[0], 0x81);
    EXPECT_EQ(MIXSYSTEM_pRecipeBook[1], 0x01);
    EXPECT_EQ(MIXSYSTEM_pRecipeBook[15], 0x80);
    EXPECT_EQ(MIXSYSTEM_pRecipeBook[16], 0x03);
    EXPECT_EQ(MIXSYSTEM_GetRecipeCount(), 6);
    EXPECT_EQ(MIXSYSTEM_GetFirstRecipeID(), 0);
    int32_t list[8] = {};
    ASSERT_EQ(MIXSYSTEM_MakeRecipeList(list, 4), 4);
    EXPECT_EQ(std::vector<int32_t>(list, list + 4), (std::vector<int32_t>{0, 7, 8, 127}));
    // A full byte counts eight.
    for (int r = 16; r < 24; ++r) Learn({r});
    EXPECT_EQ(MIXSYSTEM_GetRecipeCount(), 14);
    MIXSYSTEM_Initialize();
    EXPECT_EQ(MIXSYSTEM_GetRecipeCount(), 0);
}

TEST_F(Mixture, LearningNeedsTheBookAndTeachesOnce) {
    ITEM* recipe = ITEMSYSTEM_CreateItem(kItemRecipe);
    ASSERT_EQ(INVEN_SaveItem(recipe), 1);
    EXPECT_EQ(MIXSYSTEM_LearnRecipe(recipe), 0);
    EXPECT_EQ(BoxText(), "Message 17");
    EXPECT_EQ(MIXSYSTEM_GetRecipeCount(), 0);
    EXPECT_EQ(INVEN_GetItemCount(kItemRecipe), 1);
    POPUPMSG_Free();

    ASSERT_EQ(INVEN_SaveItemData(MIXSYSTEM_RECIPE_BOOK_ITEM, 1), 1);
    EXPECT_EQ(MIXSYSTEM_LearnRecipe(recipe), 1);
    EXPECT_EQ(MIXSYSTEM_GetFirstRecipeID(), kOrdinary);
    EXPECT_EQ(INVEN_GetItemCount(kItemRecipe), 0);
    EXPECT_EQ(INVEN_GetItemCount(MIXSYSTEM_RECIPE_BOOK_ITEM), 1);

    // A second recipe item of a known recipe teaches nothing and stays.
    ITEM* again = ITEMSYSTEM_CreateItem(kItemRecipe);
    ASSERT_EQ(INVEN_SaveItem(again), 1);
    EXPECT_EQ(MIXSYSTEM_LearnRecipe(again), 0);
    EXPECT_EQ(BoxText(), "Message 16");
    EXPECT_EQ(INVEN_GetItemCount(kItemRecipe), 1);
}

TEST_F(Mixture, StuffSlotsAndResultCounts) {
    struct Case {
        int recipe, potions, swords, results;
    };
    for (const Case& c : {Case{kOrdinary, 0, 0, 0}, Case{kOrdinary, 7, 5, 2}, Case{kOrdinary, 9, 3, 1},
                          Case{kOrdinary, 2, 4, 0}, Case{kNothing, 9, 9, 0}, Case{kSpecial, 5, 0, 1},
                          Case{kSpecial, 40, 0, 1}, Case{kSpecial, 4, 1, 0}}) {
        SCOPED_TRACE(c.recipe * 10000 + c.potions * 100 + c.swords);
        INVEN_Initialize();
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);
        if (c.potions > 0) {
            ASSERT_EQ(INVEN_SaveItemData(kItemPotion, c.potions), 1);
        }
        GiveSwords(c.swords);
        const std::vector<STUFFSLOT> s = Slots(c.recipe);
        EXPECT_EQ(MIXSYSTEM_GetResultItemCount(c.recipe, s.data()), c.results);
    }
    const std::vector<STUFFSLOT> special = Slots(kSpecial);
    EXPECT_EQ(special[0].nItemID, kItemSword);
    EXPECT_EQ(special[0].nNeed, 1);
    EXPECT_EQ(special[1].nItemID, kItemPotion);
    EXPECT_EQ(special[1].nNeed, 5);
    EXPECT_EQ(special[2].nItemID, -1);
    EXPECT_EQ(special[2].nNeed, 0);
    EXPECT_EQ(special[0].pItem, nullptr);
}

TEST_F(Mixture, OneResultTakesStackedUnitsAcrossStacksAndOneUnstackableItem) {
    ASSERT_EQ(INVEN_SaveItemData(kItemPotion, 2), 1);
    // A second stack: the first one moved aside is the simplest way to hold two stacks.
    ASSERT_EQ(INVEN_MoveItem(INVEN_pItem[0][0], 2, 0, 5), 1);
    ASSERT_EQ(INVEN_SaveItemData(kItemPotion, 2), 1);
    GiveSwords(3);
    ASSERT_EQ(INVEN_GetItemCount(kItemPotion), 4);
    const std::vector<STUFFSLOT> s = Slots(kOrdinary);
    EXPECT_EQ(s[0].nCount, 4);
    EXPECT_EQ(s[1].nCount, 3);
    MIXSYSTEM_UseStuff(kOrdinary, s.data());
    EXPECT_EQ(INVEN_GetItemCount(kItemPotion), 1);
    EXPECT_EQ(INVEN_GetItemCount(kItemSword), 2);
}

TEST_F(Mixture, TheBookListsAtMostNinetyNineRowsAndScrollsOnlyAboveSix) {
    EXPECT_EQ(MIXSYSTEM_OpenBook(), 0);  // nothing known
    EXPECT_EQ(MIXSYSTEM_pRecipeBox, nullptr);
    EXPECT_EQ(MIXSYSTEM_pRecipeList, nullptr);

    Learn({0, 1, 2, 3, 4, 5});
    ASSERT_EQ(MIXSYSTEM_OpenBook(), 1);
    EXPECT_EQ(g_pMixKey->op.GetEnable(g_pMixKey), 0);
    EXPECT_EQ(gMixButtonSlotTotalCount, 6);
    MIXSYSTEM_CloseBook();

    for (int r = 6; r < kRows; ++r) Learn({r});
    ASSERT_EQ(MIXSYSTEM_OpenBook(), 1);
    EXPECT_EQ(gMixButtonSlotTotalCount, 99);
    EXPECT_EQ(MIXSYSTEM_pRecipeBox->nCount, 99);
    EXPECT_EQ(MIXSYSTEM_pRecipeList[98], 98);
    EXPECT_EQ(g_pMixKey->op.GetEnable(g_pMixKey), 1);
    EXPECT_EQ(g_pMixKey->nRange, 32 * (99 - 6));
    // The close button follows the last row.
    EXPECT_EQ(gMixSystemButton[99][0], 310);
    EXPECT_EQ(gMixSystemButton[99][1], 267);
    EXPECT_EQ(gMixSystemButton[98][1], 73 + 32 * 98);
}

TEST_F(Mixture, ATapSelectsTheRowUnderItPastTheScrolledOnes) {
    for (int r = 0; r < 20; ++r) Learn({r});
    ASSERT_EQ(MIXSYSTEM_OpenBook(), 1);
    // Scroll the list up by 40 px (one row and 8 px), as a drag would leave it.
    g_pMixKey->op.SetPosition(g_pMixKey, -40.0f);
    MIXSYSTEM_Touch(MIXSYSTEM_TOUCH_PRESS, 300, 103);
    MIXSYSTEM_Touch(MIXSYSTEM_TOUCH_RELEASE, 300, 103);
    // Screen y 103 lies 70 px into the list: its third row.
    EXPECT_EQ(gMixButtonSelect, 2);
    EXPECT_EQ(MIXSYSTEM_pRecipeBox->nFocus, 2);
    EXPECT_EQ(DESC_nType, DESC_TYPE_RECIPE);
    EXPECT_EQ(DESC_pData, 2u);
    // A drag is no tap: nothing is selected.
    MIXSYSTEM_Touch(MIXSYSTEM_TOUCH_PRESS, 300, 150);
    MIXSYSTEM_Touch(MIXSYSTEM_TOUCH_MOVE, 300, 120);
    MIXSYSTEM_Touch(MIXSYSTEM_TOUCH_RELEASE, 300, 120);
    EXPECT_EQ(gMixButtonSelect, -1);
}

TEST_F(Mixture, TheCloseButtonClosesAfterItsEffectAndBackClosesAtOnce) {
    Learn({0, 1});
    ASSERT_EQ(MIXSYSTEM_OpenBook(), 1);
    MIXSYSTEM_Touch(MIXSYSTEM_TOUCH_PRESS, 312, 269);
    for (int frame = 0; frame < 3; ++frame) {
        MIXSYSTEM_DrawBook();
        ASSERT_NE(MIXSYSTEM_pRecipeBox, nullptr) << frame;
    }
    MIXSYSTEM_DrawBook();
    EXPECT_EQ(MIXSYSTEM_pRecipeBox, nullptr);

    ASSERT_EQ(MIXSYSTEM_OpenBook(), 1);
    MIXSYSTEM_pRecipeBox->nFocus = 0;
    EXPECT_EQ(MIXSYSTEM_PressKeyBook(KEYSET_nData[3]), 1);
    EXPECT_EQ(MIXSYSTEM_pRecipeBox->nFocus, 1);
    EXPECT_EQ(DESC_pData, 1u);
    EXPECT_EQ(MIXSYSTEM_PressKeyBook(KEYSET_nData[18]), 1);
    EXPECT_EQ(MIXSYSTEM_pRecipeBox, nullptr);
    EXPECT_EQ(MIXSYSTEM_PressKeyBook(KEYSET_nData[3]), 0);
}

}  // namespace

}  // namespace s_mixture_test
