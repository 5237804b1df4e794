// The skill panel: building the list from the training rows and the learned acts (open bits,
// learned levels, raising at the needed level, maximum), the two grids, the left-right ring, the
// description of the first skill, and a pool without room.
#include <gtest/gtest.h>

#include <cstring>

#include "character/s_act.h"
#include "character/s_character_attr.h"
#include "engine/i_mem.h"
#include "panel_fixture.h"
#include "support/game_tables.h"
#include "ui/s_ui_control.h"

namespace s_ui_skill_test {

namespace {

using namespace paneltest;
using namespace testsupport;

class Skill : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        viewer.nSkillOpen = 0x0003;  // the slash and guard rows' bits
        CHAR_SetSkillPoint(&viewer, 2);
        slash = ACT{};
        slash.nID = kActSlash;
        slash.nLevel = 3;
        slash.nAIUse = 2;
    }
    void TearDown() override {
        SKILLUI_Destroy();
        viewer.pActList = nullptr;
        PanelTest::TearDown();
    }
    void Learn() { viewer.pActList = &slash; }

    ACT slash{};
};

TEST_F(Skill, ListFromTheClassRowsAndTheLearnedActs) {
    Learn();
    SKILLUI_ENTRY list[16];
    std::memset(list, 0xEE, sizeof list);
    SKILLUI_MakeInfoEx(&viewer, 0, list, 8);
    // Row 0 is the class's one active row: open, learned at level 3, of the active kind.
    EXPECT_EQ(list[0].nFlags, SKILLUI_FLAG_OPEN | SKILLUI_FLAG_LEARNED | SKILLUI_FLAG_ACTIVE);
    EXPECT_EQ(list[0].nActID, kActSlash);
    EXPECT_EQ(list[0].nLevel, 3);
    EXPECT_EQ(list[0].nAIUse, 2);
    EXPECT_EQ(list[1].nFlags, 0xEE);  // entries the table does not provide are left

    SKILLUI_MakeInfoEx(&viewer, 1, list + 8, 8);
    // Guard: open, not learned, level 0; its first level needs level 1 and a point is left.
    EXPECT_EQ(list[8].nFlags, SKILLUI_FLAG_OPEN | SKILLUI_FLAG_RAISE);
    EXPECT_EQ(list[8].nActID, kActGuard);
    EXPECT_EQ(list[8].nLevel, 0);

    // A clear open bit leaves the entry empty.
    viewer.nSkillOpen = 0x0002;
    SKILLUI_MakeInfoEx(&viewer, 0, list, 8);
    EXPECT_EQ(list[0].nFlags, 0);
    EXPECT_EQ(list[0].nActID, 0);
    // Another class's rows are not taken.
    viewer.nClass = 1;
    viewer.nSkillOpen = 0xFFFF;
    SKILLUI_MakeInfoEx(&viewer, 0, list, 8);
    EXPECT_EQ(list[0].nActID, kActPlain);
    SKILLUI_MakeInfoEx(nullptr, 0, list, 8);
}

// Level 3 of a row with maximum 5, extra 2, step 2 and base 10: the next level needs 16.
TEST_F(Skill, RaisingNeedsTheLevelAPointAndRoomBelowTheMaximum) {
    Learn();
    struct Case {
        int level, characterLevel, points;
        uint8_t flag;  // SKILLUI_FLAG_RAISE, SKILLUI_FLAG_MAXIMUM or 0
    } cases[] = {
        {3, 16, 2, SKILLUI_FLAG_RAISE},
        {3, 15, 2, 0},
        {3, 16, 0, 0},
        {5, 40, 2, 0},  // points buy up to 5; 6 and 7 come another way
        {6, 40, 2, 0},
        {7, 40, 2, SKILLUI_FLAG_MAXIMUM},
    };
    for (const Case& c : cases) {
        slash.nLevel = static_cast<uint8_t>(c.level);
        viewer.nLevel = static_cast<uint8_t>(c.characterLevel);
        CHAR_SetSkillPoint(&viewer, c.points);
        SKILLUI_ENTRY entry{};
        SKILLUI_MakeInfoEx(&viewer, 0, &entry, 1);
        EXPECT_EQ(entry.nFlags & (SKILLUI_FLAG_RAISE | SKILLUI_FLAG_MAXIMUM), c.flag)
            << c.level << " " << c.characterLevel << " " << c.points;
    }
}

TEST_F(Skill, CreateBuildsTheGridsAndDescribesTheFirstSkill) {
    Learn();
    SKILLUI_Create(&viewer, 1);
    ASSERT_NE(SKILLUI_pSkillList, nullptr);
    ASSERT_NE(SKILLUI_pActiveSkillBox, nullptr);
    ASSERT_NE(SKILLUI_pPassiveSkillBox, nullptr);
    LISTBOX* active = SKILLUI_pActiveSkillBox;
    EXPECT_EQ(active->nColumns, 2);
    EXPECT_EQ(active->nRows, 4);
    EXPECT_EQ(active->nCellWidth, 38);
    EXPECT_EQ(active->nGapX, 9);
    EXPECT_EQ(active->nGapY, 6);
    EXPECT_EQ(active->nFocus, 0);
    EXPECT_EQ(SKILLUI_nActiveArea, 0);
    EXPECT_EQ(SKILLUI_GetActiveBox(), active);
    // The grids' items are the entries themselves; the passive grid starts at entry 8.
    EXPECT_EQ(LISTBOX_GetItem(active, 0), &SKILLUI_pSkillList[0]);
    EXPECT_EQ(LISTBOX_GetItem(SKILLUI_pPassiveSkillBox, 0), &SKILLUI_pSkillList[8]);
    EXPECT_EQ(LISTBOX_GetItem(active, 8), nullptr);
    EXPECT_EQ(SKILLUI_pSkillList[8].nActID, kActGuard);
    EXPECT_EQ(DESC_nType, DESC_TYPE_SKILL);
    EXPECT_EQ(DESC_pData, reinterpret_cast<uintptr_t>(&SKILLUI_pSkillList[0]));
    EXPECT_EQ(DESC_pViewer, &viewer);

    // Switching to another character rebuilds the list in place; entries it does not fill are clear.
    CHARACTER other{};
    CHAR_Initialize(&other);
    other.nClass = 5;
    active->nFocus = 6;
    SKILLUI_SetCharacter(&other);
    EXPECT_EQ(active->nFocus, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(SKILLUI_pSkillList[i].nFlags, 0) << i;
    EXPECT_EQ(DESC_pViewer, &other);

    SKILLUI_Destroy();
    EXPECT_EQ(SKILLUI_pSkillList, nullptr);
    EXPECT_EQ(SKILLUI_pActiveSkillBox, nullptr);
    EXPECT_EQ(LISTBOXPOOL_pPool[0].bUsed + LISTBOXPOOL_pPool[1].bUsed, 0);

    SKILLUI_CreateEx(&viewer, 0, 1);
    EXPECT_EQ(SKILLUI_pActiveSkillBox->nGapX, 4);
    EXPECT_EQ(SKILLUI_pActiveSkillBox->nGapY, 4);
}

// Left from the first column of the active grid goes to the passive grid's last column, same row;
// right from the passive grid's last column comes back; up and down wrap within a grid.
TEST_F(Skill, LeftAndRightRingThroughBothGrids) {
    SKILLUI_Create(&viewer, 1);
    LISTBOX* active = SKILLUI_pActiveSkillBox;
    LISTBOX* passive = SKILLUI_pPassiveSkillBox;
    active->nFocus = 4;  // row 2, column 0
    EXPECT_EQ(SKILLUI_PressKey(KEYSET_nData[0]), 1);
    EXPECT_EQ(SKILLUI_nActiveArea, 1);
    EXPECT_EQ(active->nFocus, -1);
    EXPECT_EQ(passive->nFocus, 5);
    EXPECT_EQ(SKILLUI_PressKey(KEYSET_nData[1]), 1);
    EXPECT_EQ(SKILLUI_nActiveArea, 0);
    EXPECT_EQ(active->nFocus, 4);
    EXPECT_EQ(passive->nFocus, -1);
    // Right inside the active grid is the grid's own move; from its last column, on to passive.
    EXPECT_EQ(SKILLUI_PressKey(KEYSET_nData[1]), 1);
    EXPECT_EQ(active->nFocus, 5);
    EXPECT_EQ(SKILLUI_PressKey(KEYSET_nData[1]), 1);
    EXPECT_EQ(SKILLUI_nActiveArea, 1);
    EXPECT_EQ(passive->nFocus, 4);
    // Left from the passive grid's first column returns to the active grid's last column.
    EXPECT_EQ(SKILLUI_PressKey(KEYSET_nData[0]), 1);
    EXPECT_EQ(SKILLUI_nActiveArea, 0);
    EXPECT_EQ(active->nFocus, 5);
    // Down from the last row wraps within the grid.
    active->nFocus = 7;
    EXPECT_EQ(SKILLUI_PressKey(KEYSET_nData[3]), 1);
    EXPECT_EQ(active->nFocus, 1);
    EXPECT_EQ(SKILLUI_nActiveArea, 0);
    SKILLUI_SetActiveArea(2);
    EXPECT_EQ(SKILLUI_GetActiveBox(), nullptr);
    EXPECT_EQ(SKILLUI_PressKey(KEYSET_nData[0]), 0);
}

TEST_F(Skill, WithoutRoomNothingOfThePanelIsKept) {
    // One list box left: the second cannot be had, so the first goes back and the list is freed.
    for (int i = 0; i < 4; ++i) ASSERT_NE(LISTBOXPOOL_Allocate(), nullptr);
    SKILLUI_Create(&viewer, 1);
    EXPECT_EQ(SKILLUI_pSkillList, nullptr);
    EXPECT_EQ(SKILLUI_pActiveSkillBox, nullptr);
    EXPECT_EQ(SKILLUI_pPassiveSkillBox, nullptr);
    EXPECT_EQ(LISTBOXPOOL_pPool[4].bUsed, 0);
    EXPECT_EQ(DESC_pData, 0u);
    // Later calls find nothing to work on.
    SKILLUI_SetCharacter(&viewer);
    SKILLUI_Draw(&viewer, 19, 58);
    EXPECT_EQ(SKILLUI_PressKey(KEYSET_nData[0]), 0);
    EXPECT_EQ(DESC_pData, 0u);
}

}  // namespace

}  // namespace s_ui_skill_test
