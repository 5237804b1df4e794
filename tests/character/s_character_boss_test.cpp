// How a monster learns the skill list of its skill type: the skills and their levels, the first
// delay of its boss counter, and a new boss fight's phase.
#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "character/s_character_boss.h"

namespace {

using namespace aitest;

class MonsterSkills : public AITest {
protected:
    void AddTables(GameTables& t) override {
        AITest::AddTables(t);
        t.Size(EXCELDATA_MONSKILLTYPEBASE, 4).Size(EXCELDATA_MONSKILLBASE, 9);
        // Type 0: rows 1 to 3 of the skills, three decisions skipped; type 1 points past the table.
        t.At(EXCELDATA_MONSKILLTYPEBASE, 0).u16(0, 1).u8(2, 3).u8(3, 3);
        t.At(EXCELDATA_MONSKILLTYPEBASE, 1).u16(0, 7).u8(2, 2).u8(3, 1);
        t.At(EXCELDATA_MONSKILLBASE, 0).u8(0, kActNoAI).u8(1, 1);  // another type's row
        t.At(EXCELDATA_MONSKILLBASE, 1).u8(0, kActStrike).u8(1, 2);
        t.At(EXCELDATA_MONSKILLBASE, 2).u8(0, kActWard).u8(1, 1);
        t.At(EXCELDATA_MONSKILLBASE, 3).u8(0, kActMelee).u8(1, 4);
        t.At(EXCELDATA_MONDATABASE, kSeeker).u8(28, 0);
        t.At(EXCELDATA_MONDATABASE, kIdler).u8(28, 0xFF);  // no skill list
        t.At(EXCELDATA_MONDATABASE, 3).u8(28, 1);
    }
    static std::vector<int> Acts(const CHARACTER* ch) {
        std::vector<int> ids;
        for (const ACT* a = ch->pActList; a != nullptr; a = a->pNext) ids.push_back(a->nID * 10 + a->nLevel);
        return ids;
    }
};

TEST_F(MonsterSkills, AMonsterLearnsItsTypesSkillsAndSkipsItsFirstDecisions) {
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 100, 100, kSeeker);
    CHARBOSS_LearnAction(wolf, 0, 1);
    // New skills at the level given, a known one set to its row's level; the other type's row and
    // acts outside the list are not touched.
    EXPECT_EQ(Acts(wolf), (std::vector<int>{kActStand * 10 + 1, kActWalk * 10 + 1, kActMelee * 10 + 4,
                                            kActStrike * 10 + 1, kActWard * 10 + 1}));
    EXPECT_EQ(CHAR_FindAction(wolf, kActStrike)->nAIUse, 1);
    EXPECT_EQ(wolf->nBossCount, 3);
    int act = -1, level = -1;
    EXPECT_EQ(CHARBOSS_GetSkills(wolf, 2, &act, &level), 1);
    EXPECT_EQ(act, kActMelee);
    EXPECT_EQ(level, 4);
    EXPECT_EQ(CHARBOSS_GetSkills(wolf, 3, &act, &level), 0);
    EXPECT_EQ(CHARBOSS_GetSkills(wolf, -1, &act, &level), 0);

    // Learning again changes nothing.
    CHARBOSS_LearnAction(wolf, 0, 1);
    EXPECT_EQ(Acts(wolf).size(), 5u);

    // Without a skill type: nothing learned and no delay; a type whose rows lie outside the table
    // loads its delay and learns nothing.
    CHARACTER* slime = Make(CHAR_SIDE_HOSTILE, 200, 100, kIdler);
    slime->nBossCount = 5;
    CHARBOSS_LearnAction(slime, 0, 1);
    EXPECT_EQ(Acts(slime).size(), 3u);
    EXPECT_EQ(slime->nBossCount, 0);
    EXPECT_EQ(CHARBOSS_GetSkills(slime, 0, &act, &level), 0);
    CHARACTER* odd = Make(CHAR_SIDE_HOSTILE, 300, 100, 3);
    CHARBOSS_LearnAction(odd, 0, 1);
    EXPECT_EQ(Acts(odd).size(), 3u);
    EXPECT_EQ(odd->nBossCount, 1);
    // A hero has no skill list.
    EXPECT_EQ(CHARBOSS_GetSkills(Make(CHAR_SIDE_PLAYER, 400, 100), 0, &act, &level), 0);
}

TEST_F(MonsterSkills, ProducingABossOtherThanTheSpiritsStartsANewFight) {
    struct Case {
        int id;
        bool resets;
    } cases[] = {{10, true}, {480, true}, {314, false}, {317, false}, {kSeeker, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CHARBOSS_SetBossState(2);
        CHARBOSS_LearnAction(Make(CHAR_SIDE_HOSTILE, 100, 100 + c.id, c.id), 0, 1);
        EXPECT_EQ(CHARBOSS_GetBossState(), c.resets ? 0u : 2u);
    }
    CHARBOSS_SetBossState(0);
}

}  // namespace
