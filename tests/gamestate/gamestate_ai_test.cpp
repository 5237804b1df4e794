// The party AI settings over the play fixture: the three rows of sub-state 41 and their toggles,
// the way into sub-state 42 and back, the focus over four rows of two, and the AI use setting of
// a learned skill cycling 0, 1, 2 in the list and on the act while an unlearned slot keeps its own.
#include <gtest/gtest.h>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "gamestate/gamestate_ai.h"
#include "gamestate/state_game.h"
#include "play_fixture.h"
#include "ui/s_ui_skill.h"
#include "world/s_party.h"

namespace {

using playtest::PlayTest;

constexpr int kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kSelect = 4, kBack = 18;

class AIPages : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Start();
        PARTY_nMenuIndex = 0;
        ASSERT_EQ(PARTY_GetMenuCharacter(), hero);
        GAMESTATE_SetState(41);
    }
};

TEST_F(AIPages, RowsCycleAndTheSettingsToggle) {
    EXPECT_EQ(AIMENU_nIndex, 0);
    const int before = CHAR_GetSkillUsage(hero);
    GAMESTATE_PressKeyAI(Key(kLeft));
    EXPECT_EQ(CHAR_GetSkillUsage(hero), (before + 1) % 2);
    GAMESTATE_PressKeyAI(Key(kUp));
    EXPECT_EQ(AIMENU_nIndex, 2);
    const int attack = CHAR_GetAutoAttack(hero);
    GAMESTATE_PressKeyAI(Key(kRight));
    EXPECT_EQ(CHAR_GetAutoAttack(hero), (attack + 1) % 2);
    GAMESTATE_PressKeyAI(Key(kDown));
    EXPECT_EQ(AIMENU_nIndex, 0);
    GAMESTATE_PressKeyAI(Key(kDown));
    ASSERT_EQ(AIMENU_nIndex, 1);
    // The entry row toggles nothing; select leads to the skills and back returns.
    GAMESTATE_PressKeyAI(Key(kLeft));
    EXPECT_EQ(CHAR_GetSkillUsage(hero), (before + 1) % 2);
    EXPECT_EQ(CHAR_GetAutoAttack(hero), (attack + 1) % 2);
    GAMESTATE_PressKeyAI(Key(kSelect));
    ASSERT_EQ(GAMESTATE_nState, 42);
    GAMESTATE_PressKeyAISkill(Key(kBack));
    ASSERT_EQ(GAMESTATE_nState, 41);
    EXPECT_EQ(AISKILL_pList, nullptr) << "leaving frees the list";
    GAMESTATE_PressKeyAI(Key(kBack));
    EXPECT_EQ(GAMESTATE_nState, 7);
}

TEST_F(AIPages, TheSkillFocusMovesOverFourRowsOfTwo) {
    GAMESTATE_SetState(42);
    struct Case {
        int from, key, to;
    };
    const Case cases[] = {{6, kDown, 0}, {7, kDown, 1}, {1, kUp, 7}, {0, kUp, 6}, {2, kDown, 4},
                          {5, kUp, 3},   {0, kLeft, 7}, {7, kRight, 0}, {3, kLeft, 2}, {4, kRight, 5}};
    for (const Case& c : cases) {
        AISKILL_nIndex = static_cast<int8_t>(c.from);
        GAMESTATE_PressKeyAISkill(Key(c.key));
        EXPECT_EQ(AISKILL_nIndex, c.to) << c.from << " key " << c.key;
    }
}

TEST_F(AIPages, ALearnedSkillsUseCyclesAndAnUnlearnedOneStays) {
    ACT* act = Act(playtest::kSkill, playtest::kDefineHit, 8);
    act->pNext = hero->pActList;
    hero->pActList = act;
    ASSERT_EQ(CHAR_FindAction(hero, playtest::kSkill), act);
    act->nAIUse = 0;
    GAMESTATE_SetState(42);
    ASSERT_NE(AISKILL_pList, nullptr);
    const uint8_t known = SKILLUI_FLAG_OPEN | SKILLUI_FLAG_LEARNED;
    AISKILL_pList[0] = SKILLUI_ENTRY{known, playtest::kSkill, 1, 0};
    AISKILL_pList[1] = SKILLUI_ENTRY{SKILLUI_FLAG_OPEN, playtest::kSkill, 0, 0};
    for (int expected : {1, 2, 0}) {
        GAMESTATE_PressKeyAISkill(Key(kSelect));
        EXPECT_EQ(AISKILL_pList[0].nAIUse, expected);
        EXPECT_EQ(act->nAIUse, expected);
    }
    AISKILL_nIndex = 1;
    GAMESTATE_PressKeyAISkill(Key(kSelect));
    EXPECT_EQ(AISKILL_pList[1].nAIUse, 0);
    EXPECT_EQ(act->nAIUse, 0);
    // An empty entry (nothing filled it) does nothing either.
    AISKILL_nIndex = 7;
    GAMESTATE_PressKeyAISkill(Key(kSelect));
    EXPECT_EQ(AISKILL_pList[7].nAIUse, 0);
}

}  // namespace
