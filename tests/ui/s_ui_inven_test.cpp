// The inventory panel over the item catalogue: creating it, opening bags, the focus moving between
// the bag row and the grid, bag sizes beyond a row, an exhausted list-box pool, and the item
// cursor's divide-mode counts; on the sample bundle's screen, the cursor's red mark and the
// quantity box's place.
#include <gtest/gtest.h>

#include <vector>

#include "engine/i_key.h"
#include "engine/i_util.h"
#include "grp_fixture.h"
#include "panel_fixture.h"
#include "ui/s_ui_control.h"
#include "world/s_item_stat.h"

namespace s_ui_inven_test {

namespace {

using namespace paneltest;
using namespace testsupport;

class Inven : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        INVEN_pBagSlot[0] = Make(kItemBag);
        INVEN_pBagSlot[2] = Make(kItemBag);
        INVENCURSOR_Initialize();
    }
    void TearDown() override {
        INVENUI_Destroy();
        INVEN_Initialize();
        PanelTest::TearDown();
    }
    static int Key(int role) { return KEYSET_nData[role]; }
};

TEST_F(Inven, CreateOpensTheFirstBagWithTheGridActive) {
    INVEN_nBagSlotSelected = 3;
    INVENUI_nActiveArea = 0;
    INVENUI_Create();
    EXPECT_EQ(INVENUI_bOn, 1);
    EXPECT_EQ(INVEN_nBagSlotSelected, 0);
    EXPECT_EQ(INVENUI_nActiveArea, 1);
    ASSERT_NE(INVENUI_pBagBox, nullptr);
    ASSERT_NE(INVENUI_pItemBox, nullptr);
    EXPECT_EQ(INVENUI_GetActiveBox(), INVENUI_pItemBox);
    EXPECT_EQ(INVENUI_pBagBox->nColumns, 5);
    EXPECT_EQ(INVENUI_pBagBox->nRows, 1);
    EXPECT_EQ(INVENUI_pBagBox->nGapX, 0);
    EXPECT_EQ(INVENUI_pItemBox->nCount, 16);
    EXPECT_EQ(INVENUI_pItemBox->nColumns, 4);
    EXPECT_EQ(INVENUI_pItemBox->nRows, 4);
    EXPECT_EQ(INVENUI_pItemBox->nCellWidth, 37);
    EXPECT_EQ(INVENUI_pItemBox->nCellHeight, 34);
    EXPECT_EQ(INVENUI_pItemBox->nFocus, -1);
    INVEN_pItem[0][5] = Make(kItemPotion);
    EXPECT_EQ(LISTBOX_GetItem(INVENUI_pItemBox, 5), INVEN_pItem[0][5]);
    EXPECT_EQ(LISTBOX_GetItem(INVENUI_pBagBox, 2), INVEN_pBagSlot[2]);
    INVENUI_nActiveArea = 2;
    EXPECT_EQ(INVENUI_GetActiveBox(), nullptr);

    INVENUI_Destroy();
    EXPECT_EQ(INVENUI_bOn, 0);
    EXPECT_EQ(INVENUI_pBagBox, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LISTBOXPOOL_pPool[i].bUsed, 0) << i;
}

TEST_F(Inven, OpeningBags) {
    INVENUI_Create();
    // A bag place without a bag changes nothing.
    INVENUI_OpenBag(1);
    INVENUI_OpenBag(7);
    INVENUI_OpenBag(-1);
    EXPECT_EQ(INVEN_nBagSlotSelected, 0);
    EXPECT_EQ(LISTBOX_GetItem(INVENUI_pItemBox, 0), INVEN_pItem[0][0]);

    // With the focus in the grid, the grid's focus goes to its first slot.
    INVEN_pItem[2][0] = Make(kItemSword);
    INVENUI_OpenBag(2);
    EXPECT_EQ(INVEN_nBagSlotSelected, 2);
    EXPECT_EQ(INVENUI_pItemBox->nFocus, 0);
    EXPECT_EQ(LISTBOX_GetItem(INVENUI_pItemBox, 0), INVEN_pItem[2][0]);

    // With the focus in the bag row, the row's focus goes to the bag.
    INVENUI_nActiveArea = 0;
    INVENUI_pBagBox->nFocus = 3;
    INVENUI_OpenBag(0);
    EXPECT_EQ(INVENUI_pBagBox->nFocus, 0);
    EXPECT_EQ(INVEN_nBagSlotSelected, 0);
}

// A bag's size comes from its item; more slots than a row of 16 are never shown.
TEST_F(Inven, BagSizeIsLimitedToARow) {
    INVEN_pBagSlot[2]->nValue = UTIL_SetBitValue(INVEN_pBagSlot[2]->nValue, 24, 0, 40);
    INVENUI_Create();
    INVENUI_OpenBag(2);
    EXPECT_EQ(INVENUI_pItemBox->nCount, 16);
    EXPECT_EQ(INVENUI_pItemBox->nRows, 4);
    EXPECT_EQ(LISTBOX_GetItem(INVENUI_pItemBox, 16), nullptr);
    INVEN_pBagSlot[2]->nValue = UTIL_SetBitValue(INVEN_pBagSlot[2]->nValue, 24, 0, 8);
    INVENUI_OpenBag(2);
    EXPECT_EQ(INVENUI_pItemBox->nCount, 8);
    EXPECT_EQ(INVENUI_pItemBox->nRows, 2);
}

TEST_F(Inven, SelectOpensAnotherBagOfTheRow) {
    INVENUI_Create();
    INVENUI_nActiveArea = 0;
    struct Case {
        int focus, used, open;
    } cases[] = {
        {2, 1, 2},  // another bag
        {2, 0, 2},  // the open one
        {1, 0, 2},  // no bag there
        {0, 1, 0},
    };
    for (const Case& c : cases) {
        INVENUI_pBagBox->nFocus = static_cast<int8_t>(c.focus);
        EXPECT_EQ(INVENUI_PressKey(Key(4)), c.used) << c.focus;
        EXPECT_EQ(INVEN_nBagSlotSelected, c.open) << c.focus;
    }
    // In the grid, select is the caller's.
    INVENUI_nActiveArea = 1;
    INVENUI_pItemBox->nFocus = 0;
    EXPECT_EQ(INVENUI_PressKey(Key(4)), 0);
}

TEST_F(Inven, FocusMovesBetweenTheBagRowAndTheGrid) {
    INVENUI_Create();
    LISTBOX* bags = INVENUI_pBagBox;
    LISTBOX* grid = INVENUI_pItemBox;

    // Down from the bag row enters the grid at its top.
    INVENUI_nActiveArea = 0;
    bags->nFocus = 1;
    EXPECT_EQ(INVENUI_PressKey(Key(3)), 1);
    EXPECT_EQ(INVENUI_nActiveArea, 1);
    EXPECT_EQ(bags->nFocus, -1);
    EXPECT_EQ(grid->nFocus / 4, 0);

    // Down from the grid's last row is the grid's own wrap, not a way back to the bags.
    grid->nFocus = 13;
    EXPECT_EQ(INVENUI_PressKey(Key(3)), 0);
    EXPECT_EQ(LISTBOX_PressKey(grid, Key(3)), 1);
    EXPECT_EQ(grid->nFocus, 1);
    // Inside the grid the keys are the grid's.
    EXPECT_EQ(INVENUI_PressKey(Key(1)), 0);

    // Up from the grid's top row enters the bag row.
    EXPECT_EQ(INVENUI_PressKey(Key(2)), 1);
    EXPECT_EQ(INVENUI_nActiveArea, 0);
    EXPECT_EQ(grid->nFocus, -1);
    EXPECT_GE(bags->nFocus, 0);

    // Up from the bag row enters the grid's last row.
    EXPECT_EQ(INVENUI_PressKey(Key(2)), 1);
    EXPECT_EQ(INVENUI_nActiveArea, 1);
    EXPECT_EQ(grid->nFocus / 4, 3);

    // Left and right at the row's ends are the row's own wrap.
    INVENUI_nActiveArea = 0;
    bags->nFocus = 0;
    EXPECT_EQ(INVENUI_PressKey(Key(0)), 0);
    bags->nFocus = 4;
    EXPECT_EQ(INVENUI_PressKey(Key(1)), 0);
    EXPECT_EQ(INVENUI_nActiveArea, 0);
}

// Without list boxes (an exhausted pool) the panel draws nothing and takes no key.
TEST_F(Inven, AnExhaustedPoolLeavesThePanelInert) {
    for (int i = 0; i < 5; ++i) ASSERT_NE(LISTBOXPOOL_Allocate(), nullptr);
    INVENUI_Create();
    EXPECT_EQ(INVENUI_pBagBox, nullptr);
    EXPECT_EQ(INVENUI_pItemBox, nullptr);
    EXPECT_EQ(INVENUI_bOn, 1);
    INVENUI_Draw(73, 37);
    for (int role : {0, 1, 2, 3, 4}) EXPECT_EQ(INVENUI_PressKey(Key(role)), 0);
    INVENUI_OpenBag(2);
    EXPECT_EQ(INVEN_nBagSlotSelected, 2);
    INVENUI_Destroy();

    // With one box left, the bag row is made and the grid is not: the row keeps to itself.
    LISTBOXPOOL_Free(&LISTBOXPOOL_pPool[0]);
    INVENUI_Create();
    ASSERT_NE(INVENUI_pBagBox, nullptr);
    EXPECT_EQ(INVENUI_pItemBox, nullptr);
    INVENUI_nActiveArea = 0;
    INVENUI_pBagBox->nFocus = 2;
    EXPECT_EQ(INVENUI_PressKey(Key(3)), 0);
    EXPECT_EQ(INVENUI_nActiveArea, 0);
    INVENUI_Draw(73, 37);
}

TEST_F(Inven, DivideModeCounts) {
    ITEM* potion = Make(kItemPotion);
    static std::vector<int> chosen;
    chosen.clear();
    INVENCURSOR_ChangeDivideType(potion, 8, 15, [](ITEM*, int32_t count) { chosen.push_back(count); });
    struct Step {
        int role, value;
    } steps[] = {
        {2, 1},   // 8 + 10 = 18 is above 15
        {0, 15},  // 1 - 1 is below 1
        {1, 1},   // 15 + 1
        {1, 2},
        {3, 15},  // 2 - 10
        {3, 5},
        {2, 15},
        {4, 15},  // select hands the count over
        {5, 15},  // other keys are taken too
    };
    for (const Step& s : steps) {
        EXPECT_EQ(INVENCURSOR_PressKey(Key(s.role)), 1) << s.role;
        EXPECT_EQ(INVENCURSOR_Cursor.nValue, s.value) << s.role;
    }
    EXPECT_EQ(chosen, std::vector<int>{15});
    // Back clears a cursor of any mode and is taken.
    EXPECT_EQ(INVENCURSOR_PressKey(Key(18)), 1);
    EXPECT_EQ(INVENCURSOR_Cursor.nMode, INVENCURSOR_NONE);
    EXPECT_EQ(INVENCURSOR_Cursor.pItem, nullptr);
    EXPECT_EQ(INVENCURSOR_PressKey(Key(18)), 0);

    // Moving and applying leave the arrow keys to the screen.
    INVENCURSOR_ChangeType(INVENCURSOR_MOVE, potion, 3);
    EXPECT_EQ(INVENCURSOR_Cursor.nValue, 3);
    for (int role : {0, 1, 2, 3, 4}) EXPECT_EQ(INVENCURSOR_PressKey(Key(role)), 0) << role;
    EXPECT_EQ(INVENCURSOR_PressKey(Key(18)), 1);
    INVENCURSOR_ChangeType(INVENCURSOR_APPLY, potion, 1);
    EXPECT_EQ(INVENCURSOR_PressKey(Key(1)), 0);
    EXPECT_EQ(INVENCURSOR_PressKey(Key(18)), 1);
}

// The cursor on the sample bundle's software screen.
class InvenCursorScreen : public grptest::SampleBundleScreen {
protected:
    void SetUp() override {
        SampleBundleScreen::SetUp();
        if (HasFatalFailure()) return;
        InstallPacks();
        use_font();
        ITEMSYSTEM_Create();
        INVEN_Initialize();
        INVENCURSOR_Initialize();
        INVENMENU_nActiveArea = 1;
        INVENUI_nActiveArea = 1;
        INVENUI_pItemBox = nullptr;
    }
    void TearDown() override {
        INVENCURSOR_Initialize();
        INVEN_Initialize();
        SampleBundleScreen::TearDown();
    }
    // Draws the cursor at (x, y) over a black screen; whether its red mark shows beside the icon.
    bool Marked(const ITEM* under, int x = 100, int y = 80) {
        fill_all(0);
        INVENCURSOR_DrawEx(x, y, under);
        const uint16_t p = px(x + 18, y + 18);
        return (p >> 11) > 0 && (p & 0x7FF) == 0;
    }
};

TEST_F(InvenCursorScreen, RedMarkWhereTheCarriedItemMayNotGo) {
    ITEM* herb = ITEMSYSTEM_CreateItem(42);      // a fifth-bag material
    ITEM* potion = ITEMSYSTEM_CreateItem(5);
    ITEM* hammer = ITEMSYSTEM_CreateItem(720);   // a repair tool
    ITEM* helmet = ITEMSYSTEM_CreateItem(1);
    ASSERT_TRUE(herb && potion && hammer && helmet);

    INVENCURSOR_ChangeType(INVENCURSOR_MOVE, herb, 1);
    INVEN_nBagSlotSelected = 4;
    EXPECT_FALSE(Marked(nullptr));  // an empty cell of the fifth bag
    EXPECT_TRUE(Marked(potion));    // a cell that holds an item
    INVEN_nBagSlotSelected = 1;
    EXPECT_TRUE(Marked(nullptr));   // an empty cell of another bag
    INVENUI_nActiveArea = 0;
    EXPECT_FALSE(Marked(nullptr));  // over the bag row any item may go
    INVENUI_nActiveArea = 1;

    INVENCURSOR_ChangeType(INVENCURSOR_MOVE, potion, 1);
    EXPECT_FALSE(Marked(nullptr));
    INVEN_nBagSlotSelected = 4;
    EXPECT_TRUE(Marked(nullptr));
    INVENMENU_nActiveArea = 0;      // the equipment area takes nothing moved
    INVEN_nBagSlotSelected = 1;
    EXPECT_TRUE(Marked(nullptr));
    INVENMENU_nActiveArea = 1;

    INVENCURSOR_ChangeType(INVENCURSOR_APPLY, hammer, 1);
    EXPECT_TRUE(Marked(helmet));
    helmet->nValue = UTIL_SetBitValue(helmet->nValue, 31, 25, 30);
    EXPECT_FALSE(Marked(helmet));
    // The carried item shows at the cell either way.
    int icon = 0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) icon += px(97 + i, 77 + j) != 0;
    EXPECT_GT(icon, 20);
}

TEST_F(InvenCursorScreen, QuantityBoxBesideTheCellOrBelowAtTheEdge) {
    ITEM* potion = ITEMSYSTEM_CreateItem(5);
    INVENCURSOR_ChangeDivideType(potion, 3, 12, nullptr);
    fill_all(0);
    INVENCURSOR_DrawEx(100, 80, nullptr);
    EXPECT_EQ(INVENUI_DivCursorX, 137);
    EXPECT_EQ(INVENUI_DivCursorY, 80);
    EXPECT_EQ(px(137 + 28, 80 + 2), grptest::rgb(255, 255, 255));  // the white inside
    const Box drawn = bounds(0);
    EXPECT_EQ(drawn.x, 137);
    EXPECT_EQ(drawn.w, 56);

    // x + 34 + 56 past the display width: at the right edge, one cell lower.
    const int x = width() - 80;
    INVENCURSOR_DrawEx(x, 80, nullptr);
    EXPECT_EQ(INVENUI_DivCursorX, width() - 56);
    EXPECT_EQ(INVENUI_DivCursorY, 114);
}

}  // namespace

}  // namespace s_ui_inven_test
