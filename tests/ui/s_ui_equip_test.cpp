// The equipment panel: the grid over a character's own equipment, focus first, changing the
// character, and an exhausted list-box pool.
#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_equip.h"

namespace s_ui_equip_test {

namespace {

using namespace paneltest;
using namespace testsupport;

class Equip : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        EQUIPUI_nActiveArea = 1;
        CHAR_Initialize(&member);
        member.nKind = CHAR_KIND_HERO;
        member.nClass = 1;
    }
    void TearDown() override {
        EQUIPUI_Destroy();
        PanelTest::TearDown();
    }
    CHARACTER member{};
};

TEST_F(Equip, GridOverTheCharactersOwnEquipment) {
    viewer.pEquip[6] = Make(kItemSword);
    EQUIPUI_Create(&viewer, 0, 0);
    LISTBOX* box = EQUIPUI_pEquipBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->nColumns, 2);
    EXPECT_EQ(box->nRows, 4);
    EXPECT_EQ(box->nCount, 8);
    EXPECT_EQ(box->nGapX, 75);
    EXPECT_EQ(box->nGapY, 2);
    EXPECT_EQ(box->nCellWidth, 37);
    EXPECT_EQ(box->nCellHeight, 34);
    EXPECT_EQ(box->fpDrawFocus, INVENUI_DrawItemFocus);
    EXPECT_EQ(LISTBOX_GetItem(box, 6), viewer.pEquip[6]);
    // Nothing is copied: what the character wears now is what the grid shows.
    viewer.pEquip[0] = Make(kItemArmour);
    EXPECT_EQ(LISTBOX_GetItem(box, 0), viewer.pEquip[0]);

    // Without focus first no slot has the focus and nothing is described.
    EXPECT_EQ(box->nFocus, -1);
    EXPECT_EQ(EQUIPUI_nActiveArea, 1);
    EXPECT_EQ(EQUIPUI_GetActiveBox(), nullptr);
    EXPECT_EQ(DESC_pData, 0u);

    // Another member: the same box shows that member's equipment; the focus stays.
    box->nFocus = 5;
    member.pEquip[6] = Make(kItemBow);
    EQUIPUI_SetCharacter(&member);
    EXPECT_EQ(LISTBOX_GetItem(box, 6), member.pEquip[6]);
    EXPECT_EQ(LISTBOX_GetItem(box, 0), nullptr);
    EXPECT_EQ(box->nFocus, 5);

    // Arrow keys move the focus with wrap-around.
    EQUIPUI_nActiveArea = 0;
    EXPECT_EQ(EQUIPUI_GetActiveBox(), box);
    EXPECT_EQ(EQUIPUI_PressKey(KEYSET_nData[3]), 1);
    EXPECT_EQ(box->nFocus, 7);
    EXPECT_EQ(EQUIPUI_PressKey(KEYSET_nData[3]), 1);
    EXPECT_EQ(box->nFocus, 1);
    EXPECT_EQ(EQUIPUI_PressKey(KEYSET_nData[4]), 0);

    EQUIPUI_Destroy();
    EXPECT_EQ(EQUIPUI_pEquipBox, nullptr);
    EXPECT_EQ(LISTBOXPOOL_pPool[0].bUsed, 0);
}

TEST_F(Equip, FocusFirstDescribesSlotZeroInTheWideLayout) {
    viewer.pEquip[0] = Make(kItemArmour);
    EQUIPUI_Create(&viewer, 1, 1);
    ASSERT_NE(EQUIPUI_pEquipBox, nullptr);
    EXPECT_EQ(EQUIPUI_pEquipBox->nGapX, 88);
    EXPECT_EQ(EQUIPUI_nActiveArea, 0);
    EXPECT_EQ(EQUIPUI_pEquipBox->nFocus, 0);
    EXPECT_EQ(DESC_nType, DESC_TYPE_ITEM);
    EXPECT_EQ(DESC_pData, reinterpret_cast<uintptr_t>(viewer.pEquip[0]));
    EXPECT_EQ(DESC_pViewer, &viewer);
    EXPECT_EQ(DESC_bRemake, 1);
}

TEST_F(Equip, AnExhaustedPoolLeavesThePanelInert) {
    for (int i = 0; i < 5; ++i) ASSERT_NE(LISTBOXPOOL_Allocate(), nullptr);
    EQUIPUI_Create(&viewer, 1, 1);
    EXPECT_EQ(EQUIPUI_pEquipBox, nullptr);
    EXPECT_EQ(DESC_pData, 0u);  // nothing else happened
    EQUIPUI_SetCharacter(&member);
    EQUIPUI_Draw(16, 54);
    EXPECT_EQ(EQUIPUI_PressKey(KEYSET_nData[3]), 0);
    EQUIPUI_nActiveArea = 0;
    EXPECT_EQ(EQUIPUI_GetActiveBox(), nullptr);
}

}  // namespace

}  // namespace s_ui_equip_test
