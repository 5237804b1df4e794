// The AI: the candidate test and the target lists of the act kinds.
#include "ai_fixture.h"

#include <algorithm>

#include "character/s_character_ai.h"
#include "character/s_character_target.h"
#include "engine/i_util.h"

namespace {

using aitest::AITest;

class TargetLists : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        // The actor faces right at (200, 200); around it an ally, two wolves, a hidden wolf, a
        // villager, a summon of the actor and a far wolf.
        actor = Make(CHAR_SIDE_PLAYER, 200, 200);
        actor->nDir = UTIL_DIR_RIGHT;
        ally = Make(CHAR_SIDE_PLAYER, 184, 200);
        wolf = Make(CHAR_SIDE_HOSTILE, 232, 200);
        bear = Make(CHAR_SIDE_HOSTILE, 200, 232);
        hidden = Make(CHAR_SIDE_HOSTILE, 216, 216);
        Status(hidden, 6);
        villager = Make(CHAR_SIDE_NEUTRAL, 216, 184);
        pet = Make(CHAR_SIDE_PLAYER, 192, 216);
        Status(pet, 12, actor);
        far = Make(CHAR_SIDE_HOSTILE, 400, 200);
    }
    std::vector<CHARACTER*> List(int kind, int range, CHARACTER* given = nullptr, int max = 16) {
        CHARACTER* out[16] = {};
        const int n = CHAR_MakeTargetList(actor, given, actor->x, actor->y, kind, range, out, max);
        return std::vector<CHARACTER*>(out, out + n);
    }
    CHARACTER *actor = nullptr, *ally = nullptr, *wolf = nullptr, *bear = nullptr, *hidden = nullptr,
              *villager = nullptr, *pet = nullptr, *far = nullptr;
};

TEST_F(TargetLists, EachKindListsItsCharactersInPoolOrder) {
    using V = std::vector<CHARACTER*>;
    ally->nLife = 40;  // the friend most in need
    struct Case {
        const char* name;
        int kind, range;
        CHARACTER* given;
        V expected;
    } cases[] = {
        {"1 the actor", CHAR_TARGET_SELF, 4, wolf, V{actor}},
        {"2 the given", CHAR_TARGET_ONE, 4, bear, V{bear}},
        {"2 without one", CHAR_TARGET_ONE, 4, nullptr, V{}},
        {"3 enemies in range", CHAR_TARGET_ENEMIES, 4, nullptr, V{wolf, bear}},
        {"3 range 0 is everywhere", CHAR_TARGET_ENEMIES, 0, nullptr, V{wolf, bear, far}},
        {"4 the friend in need", CHAR_TARGET_HEAL, 8, nullptr, V{ally}},
        {"5 visible friends", CHAR_TARGET_FRIENDS, 4, nullptr, V{actor, ally, pet}},
        {"7 everybody but neutrals", CHAR_TARGET_ALL, 4, nullptr, V{actor, ally, wolf, bear, hidden, pet}},
        {"8 the given", CHAR_TARGET_GIVEN, 4, villager, V{villager}},
        {"10 own summons", CHAR_TARGET_SUMMONS, 0, nullptr, V{pet}},
        {"11 the given", CHAR_TARGET_CIRCLE, 4, wolf, V{wolf}},
        {"11 the circle takes neutrals", CHAR_TARGET_CIRCLE, 4, nullptr, V{wolf, bear, hidden, villager}},
        {"12 outside the table", 12, 4, villager, V{villager}},
        {"0 outside the table", 0, 4, nullptr, V{}},
    };
    for (const Case& c : cases) EXPECT_EQ(List(c.kind, c.range, c.given), c.expected) << c.name;
    // The list stops at its size.
    EXPECT_EQ(List(CHAR_TARGET_ALL, 4, nullptr, 2), (V{actor, ally}));
    EXPECT_EQ(List(CHAR_TARGET_ALL, 4, nullptr, 0), V{});
    // Another's summon is not the actor's.
    CHARACTER* out[4];
    EXPECT_EQ(CHAR_MakeTargetList(ally, nullptr, 0, 0, CHAR_TARGET_SUMMONS, 0, out, 4), 0);
}

TEST_F(TargetLists, AFreeEnemyIsOneNobodyFightsYet) {
    using V = std::vector<CHARACTER*>;
    // The best target in sight is the wolf ahead.
    EXPECT_EQ(List(CHAR_TARGET_FREE_ENEMY, 4), V{wolf});
    // The ally attacks the wolf: the first other enemy in range.
    ally->pTarget = wolf;
    ally->pAction = ally->pDefaultAttack;
    EXPECT_EQ(List(CHAR_TARGET_FREE_ENEMY, 4), V{bear});
    // A controlled enemy is never free; with no other, the best target is taken anyway.
    Status(bear, 11);
    EXPECT_EQ(List(CHAR_TARGET_FREE_ENEMY, 4), V{wolf});
    // No enemy at all: empty.
    for (CHARACTER* m : {wolf, bear, hidden, far}) m->nSide = CHAR_SIDE_NEUTRAL;
    EXPECT_EQ(List(CHAR_TARGET_FREE_ENEMY, 4), V{});
}

TEST_F(TargetLists, AroundOneTargetCentresOnTheAimedTarget) {
    using V = std::vector<CHARACTER*>;
    // Nothing aimed within range: enemies around the actor.
    EXPECT_EQ(List(CHAR_TARGET_AROUND_ONE, 1), V{});
    // The far wolf is aimed at: everything within 3 steps of it.
    CHARACTER* cub = Make(CHAR_SIDE_HOSTILE, 416, 208);
    actor->pTarget = far;
    EXPECT_EQ(List(CHAR_TARGET_AROUND_ONE, 40), (V{far, cub}));
    EXPECT_EQ(actor->pTarget, far);
}

TEST_F(TargetLists, TheCandidateTestByMode) {
    struct Case {
        const char* name;
        CHARACTER* cand;
        int mode, range;
        bool expected;
    } cases[] = {
        {"an enemy", wolf, 0, 0, true},
        {"a hidden enemy", hidden, 0, 0, false},
        {"a friend is no enemy", ally, 0, 0, false},
        {"a friend", ally, 1, 0, true},
        {"a neutral is no friend", villager, 1, 0, false},
        {"not neutral", wolf, 2, 0, true},
        {"neutral", villager, 2, 0, false},
        {"any mode", villager, 5, 0, true},
        {"at the range", wolf, 0, 4, true},
        {"beyond the range", wolf, 0, 3, false},
        {"none", nullptr, 5, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHAR_CanCatchTarget(actor, c.cand, c.mode, c.range, actor->x, actor->y), c.expected) << c.name;
    }
    ally->nDisplayType = 0;  // a fixed object is no friend to heal
    EXPECT_FALSE(CHAR_CanCatchTarget(actor, ally, 1, 0, 0, 0));
    wolf->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    EXPECT_FALSE(CHAR_CanCatchTarget(actor, wolf, 5, 0, 0, 0));
}

TEST_F(TargetLists, ThePartysAttackerAndTheAISettingsByte) {
    PARTY_pChar[0] = actor;
    EXPECT_EQ(CHAR_FindPartyTarget(ally), nullptr);
    bear->pTarget = actor;
    EXPECT_EQ(CHAR_FindPartyTarget(ally), bear);
    // Skill usage 1 and auto attack 0 for a new character; each field set on its own.
    EXPECT_EQ(CHAR_GetSkillUsage(actor), 1);
    EXPECT_EQ(CHAR_GetAutoAttack(actor), 0);
    CHAR_SetAutoAttack(actor, 1);
    CHAR_SetSkillUsage(actor, 0);
    EXPECT_EQ(actor->nAISetting, 0x10);
    EXPECT_EQ(CHAR_GetAutoAttack(actor), 1);
}

}  // namespace
