// The skill page over the play fixture with training rows of its own: no pop-up menu for a slot
// not open to the class, the menu's entries, learning one level for exactly one point (and
// nothing without a point or for an invalid act), the question 24 pixels shorter for one ability
// formula than for two.
#include <gtest/gtest.h>

#include <string>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "engine/i_exceldata.h"
#include "gamestate/gamestate_skill.h"
#include "gamestate/state_game.h"
#include "play_fixture.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_skill.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_skill_test {

namespace {

using playtest::PlayTest;

constexpr int kSelect = 4, kBack = 18;
// Acts of the training rows: 30 the fixture's skill (two ability formulas), 31 one formula, 32 a
// slot the class has not opened.
constexpr int kTwoFormulas = playtest::kSkill, kOneFormula = 31, kClosed = 32;

class SkillPage : public PlayTest {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        t.Size(EXCELDATA_SKILLTRAINBASE, 9).Size(EXCELDATA_SKILLDESCBASE, 16);
        const int acts[] = {kTwoFormulas, kOneFormula, kClosed};
        for (int i = 0; i < 3; ++i) {
            // class 0, active, slot i, base level 1, five levels bought, one level a step.
            t.At(EXCELDATA_SKILLTRAINBASE, i).u8(0, 0).u8(1, acts[i]).u8(2, 0).u8(4, 1).u8(5, 5).u8(7, 1).u8(8, i);
            t.At(EXCELDATA_ACTDATABASE, acts[i]).u8(10, 1).u8(22, i);
        }
        t.At(EXCELDATA_SKILLDESCBASE, 0).u8(0, kTwoFormulas).u16(4, 90).u16(6, 91).u16(10, 3290).u16(12, 3291);
        t.At(EXCELDATA_SKILLDESCBASE, 1).u8(0, kOneFormula).u16(4, 92).u16(10, 3292);
        t.Formula(90, "a 10 *").Formula(91, "a b +").Formula(92, "a");
        t.Text(3290, "Power").Text(3291, "Reach").Text(3292, "Range");
        t.Size(EXCELDATA_PMENUINFOBASE, 2);
        for (int row = 0; row < 15; ++row) t.At(EXCELDATA_PMENUINFOBASE, row).u16(0, 3600 + row);
    }
    void SetUp() override {
        PlayTest::SetUp();
        POPUPMSG_Reset();
        LISTBOXPOOL_Reset();
        LISTBOXPOOL_Create();
        DESC_Reset();
        DESC_Initialize();
        ACTPOOL_Create();
        Start();
        hero->nClass = 0;
        hero->nLevel = 10;
        hero->nSkillOpen = 0x0003;  // slots 0 and 1
        CHAR_SetSkillPoint(hero, 2);
        GAMESTATE_SetState(GAMESTATE_SKILL);
        ASSERT_NE(SKILLUI_pSkillList, nullptr);
    }
    void TearDown() override {
        if (GAMESTATE_nState == GAMESTATE_SKILL) GAMESTATE_SetState(2);
        POPUPMSG_Free();
        POPUPMSG_Reset();
        PMENU_Init();
        PlayTest::TearDown();
    }
    static void Focus(int cell) {
        SKILLUI_SetActiveArea(0);
        SKILLUI_GetActiveBox()->nFocus = static_cast<int8_t>(cell);
    }
    // The question's height as its drawing lays the message box's frame out.
    static int QuestionHeight(int cell) {
        Focus(cell);
        SKILLMENU_PressOK(SKILLMENU_ACT_LEARN);
        EXPECT_TRUE(POPUPMSG_bOn & 1);
        EXPECT_EQ(POPUPMSG_fpOK, &SKILLMENU_LearnSkill);
        POPUPMSG_Draw();
        const int h = popup.frame.height;
        POPUPMSG_Free();
        return h;
    }
};

TEST_F(SkillPage, NoMenuForASlotNotOpen) {
    Focus(2);
    GAMESTATE_PressKeySkill(Key(kSelect));
    EXPECT_EQ(PMENU_nMenuCount, 0);
    Focus(0);
    GAMESTATE_PressKeySkill(Key(kSelect));
    ASSERT_EQ(PMENU_nMenuCount, 2) << "learn and put on a shortcut; no shortcut holds it";
    EXPECT_EQ(PMENU_nMenu[0] & PMENU_ROW_MASK, SKILLMENU_ACT_LEARN);
    EXPECT_NE(PMENU_nMenu[0] & PMENU_ENABLED, 0);
    EXPECT_EQ(PMENU_nMenu[1] & PMENU_ROW_MASK, SKILLMENU_ACT_SHORTCUT);
    EXPECT_EQ(PMENU_nMenu[1] & PMENU_ENABLED, 0) << "not learned yet";
    GAMESTATE_PressKeySkill(Key(kBack));
    EXPECT_EQ(PMENU_nMenuCount, 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_SKILL);
}

TEST_F(SkillPage, LearningALevelCostsExactlyOnePoint) {
    Focus(0);
    SKILLMENU_LearnSkill(0);
    const ACT* act = CHAR_FindAction(hero, kTwoFormulas);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->nLevel, 1);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 1);
    EXPECT_NE(SKILLUI_pSkillList[0].nFlags & SKILLUI_FLAG_LEARNED, 0) << "the entries are rebuilt";
    SKILLMENU_LearnSkill(0);
    EXPECT_EQ(act->nLevel, 2);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 0);
    // Without a point nothing is learned and the points do not wrap round.
    SKILLMENU_LearnSkill(0);
    EXPECT_EQ(act->nLevel, 2);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 0);
}

TEST_F(SkillPage, AnInvalidActLearnsNothing) {
    Focus(0);
    SKILLUI_pSkillList[0].nActID = 999;
    SKILLMENU_LearnSkill(0);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 2);
    EXPECT_EQ(CHAR_FindAction(hero, 999), nullptr);
}

TEST_F(SkillPage, OneFormulaMakesTheQuestionTwentyFourPixelsShorter) {
    const int two = QuestionHeight(0), one = QuestionHeight(1);
    EXPECT_EQ(two, 156);
    EXPECT_EQ(two - one, 24);
}

// Formula and label ids of 0 name none, though text 0 of both tables holds a text (the sample's
// do): the one-formula skill's question stays 24 pixels shorter, with one ability.
class SkillPageWithTextsZero : public SkillPage {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        SkillPage::MoreTables(t);
        t.Formula(0, "a 2 *").Text(0, "Not a label");
    }
};

TEST_F(SkillPageWithTextsZero, IdZeroNamesNoFormula) {
    const int two = QuestionHeight(0), one = QuestionHeight(1);
    EXPECT_EQ(two, 156);
    EXPECT_EQ(one, 132);
}

}  // namespace

}  // namespace gamestate_skill_test
