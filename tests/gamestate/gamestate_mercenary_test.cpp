// The guild's seal list: the cells it lays out, the newbie made from the chosen seal, and the
// refusals.
#include <gtest/gtest.h>

#include "gamestate/gamestate_mercenary.h"
#include "mercenary_fixture.h"

namespace gamestate_mercenary_test {

namespace {

using namespace mercenarytest;

// The list is entered by setting this state directly; Box35 then reads the list box the state
// built, or null when it could not get one.
constexpr int kSealState = 35;
enum { kRightKey = 1, kSelectKey = 4, kBackKey = 18 };

class SealList : public MercenaryScreens {
protected:
    void Enter() { GAMESTATE_SetState(kSealState); }
    static LISTBOX* Box35() { return MERCENARY_pListBox.pBox; }
};

TEST_F(SealList, ThreeSealsGiveFiveCellsInSealOrder) {
    // The third argument of Put is chosen to differ from the order of kinds, so the check below
    // shows that cells follow seal kind (plain, blessed, any) and not the order the seals were
    // put.
    ITEM* any = Put(kSealAny, 1, 2);
    ITEM* blessed = Put(kBlessedSeal, 1, 1);
    ITEM* plain = Put(kSeal, 1, 0);
    Enter();
    ASSERT_EQ(GAMESTATE_nState, kSealState);
    ASSERT_NE(Box35(), nullptr);
    EXPECT_EQ(MERCENARY_pListBox.nCount, 5);
    EXPECT_EQ(Box35()->nColumns, 5);
    EXPECT_EQ(Box35()->nVisibleColumns, 5);
    EXPECT_EQ(Box35()->nFocus, 0);
    // Three seals still give five cells: the list is padded with null cells up to five.
    const ITEM* expected[] = {plain, blessed, any, nullptr, nullptr};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(MERCENARY_pListBox.pItems[i], expected[i]) << i;
}

// Past five seals the list grows one cell per seal, while the visible width stays at five.
TEST_F(SealList, SevenSealsGiveSevenCellsFiveVisible) {
    for (int i = 0; i < 7; ++i) Put(kSeal, 1, 0);
    Enter();
    ASSERT_NE(Box35(), nullptr);
    EXPECT_EQ(MERCENARY_pListBox.nCount, 7);
    EXPECT_EQ(Box35()->nColumns, 7);
    EXPECT_EQ(Box35()->nVisibleColumns, 5);
    for (int i = 0; i < 7; ++i) EXPECT_NE(MERCENARY_pListBox.pItems[i], nullptr) << i;
}

TEST_F(SealList, TheChosenSealBecomesTheNewbie) {
    Put(kSeal, 1, 0);
    ITEM* archerSeal = Put(kSeal, 1, 1);
    Enter();
    KeyOf(kRightKey);
    ASSERT_EQ(Box35()->nFocus, 1);
    ASSERT_EQ(MERCENARY_pListBox.pItems[1], archerSeal);
    KeyOf(kSelectKey);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(Box(), MessageText(27));
    EXPECT_EQ(MERCENARYSYSTEM_IsWaitRoomFull(), 1);
    // The new member goes into the slot just past the counted ones, at index nSlotCount, which is
    // what IsWaitRoomFull reports on.
    EXPECT_EQ(MERCENARYSYSTEM_pSlotList[MERCENARYSYSTEM_nSlotCount].nDataID, kArcher);
    EXPECT_EQ(INVEN_GetItemCount(kSeal), 1);
    EXPECT_EQ(MERCENARY_pListBox.pItems, nullptr);  // freed with the screen
}

TEST_F(SealList, AFullWaitRoomAndAFailedNewbieAreRefused) {
    // A seal whose class has no entry is refused with message 8, and the screen stays open.
    Put(kSeal, 1, 7);  // no such class
    Put(kSeal, 1, 0);
    Enter();
    KeyOf(kSelectKey);
    EXPECT_EQ(Box(), MessageText(8));
    EXPECT_EQ(GAMESTATE_nState, kSealState);
    CloseBox();
    // Marking the slot past the count as used fills the wait room without making a member, so the
    // next select hits the full-room refusal (message 26) and no seal is taken: the count stays at
    // 2.
    MERCENARYSYSTEM_pSlotList[MERCENARYSYSTEM_nSlotCount].nFlags |= MERCENARYSLOT_USED;
    KeyOf(kRightKey);
    KeyOf(kSelectKey);
    EXPECT_EQ(Box(), MessageText(26));
    EXPECT_EQ(INVEN_GetItemCount(kSeal), 2);
    CloseBox();
    KeyOf(kBackKey);
    EXPECT_NE(GAMESTATE_nState, kSealState);
}

TEST_F(SealList, WithoutItsListOnlyTheBackKeyActs) {
    Put(kSeal, 1, 0);
    LISTBOXPOOL_Reset();  // no list box can be had
    Enter();
    EXPECT_EQ(GAMESTATE_nState, kSealState);
    EXPECT_EQ(Box35(), nullptr);
    for (int key : {kRightKey, kSelectKey}) KeyOf(key);
    EXPECT_EQ(GAMESTATE_nState, kSealState);
    EXPECT_EQ(MERCENARYSYSTEM_IsWaitRoomFull(), 0);
    GAMESTATE_DrawMercenary();  // draws nothing
    KeyOf(kBackKey);
    EXPECT_NE(GAMESTATE_nState, kSealState);
    LISTBOXPOOL_Create();
}

}  // namespace

}  // namespace gamestate_mercenary_test
