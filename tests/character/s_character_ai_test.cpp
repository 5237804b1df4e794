// The AI: the side rules and wandering under a seeded generator, the candidate test and the target
// lists of the act kinds.
#include "character/s_character_ai.h"
#include "move_fixture.h"

#include <algorithm>

#include "ai_fixture.h"
#include "character/s_character_target.h"
#include "engine/i_util.h"

namespace {

using movetest::MoveTest;

TEST_F(MoveTest, OnlyThePlayerSideAndTheHostileSideAreHostile) {
    CHARACTER* a = Spawn(CHAR_KIND_HERO, 0, 8, 8);
    CHARACTER* b = Spawn(CHAR_KIND_MONSTER, 2, 8, 8);
    struct Case {
        int a, b;
        bool hostile, friendly;
    } cases[] = {
        {CHAR_SIDE_PLAYER, CHAR_SIDE_HOSTILE, true, false},  {CHAR_SIDE_HOSTILE, CHAR_SIDE_PLAYER, true, false},
        {CHAR_SIDE_PLAYER, CHAR_SIDE_NEUTRAL, false, false}, {CHAR_SIDE_HOSTILE, CHAR_SIDE_NEUTRAL, false, false},
        {CHAR_SIDE_PLAYER, CHAR_SIDE_PLAYER, false, true},   {CHAR_SIDE_HOSTILE, CHAR_SIDE_HOSTILE, false, true},
        {CHAR_SIDE_NEUTRAL, CHAR_SIDE_NEUTRAL, false, true},
    };
    for (const auto& c : cases) {
        a->nSide = static_cast<uint8_t>(c.a);
        b->nSide = static_cast<uint8_t>(c.b);
        EXPECT_EQ(CHAR_IsHostile(a, b), c.hostile) << c.a << " " << c.b;
        EXPECT_EQ(CHAR_IsFriendly(a, b), c.friendly) << c.a << " " << c.b;
    }
    EXPECT_FALSE(CHAR_IsHostile(a, nullptr));
    EXPECT_FALSE(CHAR_IsFriendly(nullptr, b));
}

TEST_F(MoveTest, AWanderingWalkEndsOnTheGrid) {
    OpenMap(16, 16);
    CHARACTER* ch = Spawn(CHAR_KIND_MONSTER, 3, 128, 128);
    int walks = 0, turns = 0;
    MATH_SetRandom(11);
    for (int turn = 0; turn < 60; ++turn) {
        SCOPED_TRACE(turn);
        ch->x = 128;
        ch->y = 128;
        ch->nDir = UTIL_DIR_DOWN;
        Act(ch, 0);
        CHAR_Wander(ch);
        if (ActOf(ch) == 1) {
            ++walks;
            const auto path = Path(ch);
            ASSERT_FALSE(path.empty());
            const int steps = static_cast<int>(path.size());
            EXPECT_GE(steps, 1);  // 8 x (1 to 4) pixels
            EXPECT_LE(steps, 4);
            EXPECT_EQ(ch->nDir, UTIL_GetDirection(128, 128, 8 * path.back().first, 8 * path.back().second));
            int frames = 0;
            while (CHAR_MoveAsPath(ch)) ASSERT_LT(++frames, 20);
            EXPECT_EQ(ch->x % 8, 0);
            EXPECT_EQ(ch->y % 8, 0);
            EXPECT_EQ(std::make_pair(ch->x / 8, ch->y / 8), path.back());
        } else {
            EXPECT_EQ(ActOf(ch), 0);
            EXPECT_EQ(ch->pPathList, nullptr);
            turns += ch->nDir != UTIL_DIR_DOWN;
        }
    }
    EXPECT_GT(walks, 5);
    EXPECT_GT(turns, 5);
}

TEST_F(MoveTest, OnlyAStandingCharacterThatCanMoveWanders) {
    OpenMap(16, 16);
    CHARACTER* fixed = Spawn(CHAR_KIND_MONSTER, movetest::kFixedMonster, 64, 64);
    CHARACTER* walking = Spawn(CHAR_KIND_MONSTER, 2, 128, 64);
    Act(fixed, 0);
    Act(walking, 1);
    MATH_SetRandom(5);
    for (int turn = 0; turn < 30; ++turn) {
        Act(walking, 1);
        CHAR_Wander(fixed);
        CHAR_Wander(walking);
        EXPECT_EQ(fixed->pPathList, nullptr);
        EXPECT_EQ(walking->pPathList, nullptr);
        EXPECT_EQ(fixed->nDir, 0);  // a fixed monster keeps its direction
        EXPECT_EQ(ActOf(fixed), 0);
        EXPECT_EQ(ActOf(walking), 0);  // it stands
    }
}

TEST_F(MoveTest, AHostileMonsterWandersAndANeutralVillagerNeverDoes) {
    OpenMap(16, 16);
    CHARACTER* monster = Spawn(CHAR_KIND_MONSTER, 2, 64, 64);
    CHARACTER* villager = Spawn(CHAR_KIND_NPC, 3, 160, 160, CHAR_SIDE_NEUTRAL);
    int walks = 0;
    MATH_SetRandom(7);
    for (int turn = 0; turn < 40; ++turn) {
        for (CHARACTER* ch : {monster, villager}) {
            CHAR_RemovePath(ch);
            Act(ch, 0);
            CHAR_ProcessAI(ch);
        }
        walks += ActOf(monster) == 1;
        EXPECT_EQ(ActOf(villager), 0);
        EXPECT_EQ(villager->pPathList, nullptr);
    }
    EXPECT_GT(walks, 0);
    // In the event sub-state nobody wanders.
    GAMESTATE_nState = 13;
    for (int turn = 0; turn < 40; ++turn) {
        CHAR_RemovePath(monster);
        Act(monster, 0);
        CHAR_ProcessAI(monster);
        EXPECT_EQ(monster->pPathList, nullptr);
    }
}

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

namespace {

using aitest::AITest;

class Senses : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        hero = Make(CHAR_SIDE_PLAYER, 200, 200);
        hero->nDir = UTIL_DIR_RIGHT;
        PLAYER_pActivePlayer = hero;
        hero->nControl = CHAR_CONTROL_KEYS;
    }
    CHARACTER* hero = nullptr;
};

TEST_F(Senses, CyclingTheGazeTargetVisitsTheEnemiesByScoreAndStartsAgain) {
    CHARACTER* ahead = Make(CHAR_SIDE_HOSTILE, 240, 200);  // score 32
    CHARACTER* above = Make(CHAR_SIDE_HOSTILE, 200, 170);  // score 34
    CHARACTER* aside = Make(CHAR_SIDE_HOSTILE, 232, 220);  // score 33
    Make(CHAR_SIDE_NEUTRAL, 216, 200);                     // never a candidate
    std::vector<CHARACTER*> visits;
    CHARACTER* gaze = nullptr;
    for (int press = 0; press < 5; ++press) {
        gaze = CHAR_FindNextTarget(hero, gaze);
        visits.push_back(gaze);
    }
    EXPECT_EQ(visits, (std::vector<CHARACTER*>{above, aside, ahead, above, aside}));
    // Alone, the gaze target stays on itself.
    for (CHARACTER* m : {above, aside}) CHARSYSTEM_Free(m);
    EXPECT_EQ(CHAR_FindNextTarget(hero, ahead), ahead);
    CHARSYSTEM_Free(ahead);
    EXPECT_EQ(CHAR_FindNextTarget(hero, nullptr), nullptr);
}

TEST_F(Senses, AMonsterNoticesTheFirstEnemyWithinItsSight) {
    CHARACTER* idler = Make(CHAR_SIDE_HOSTILE, 232, 200, aitest::kIdler);
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 264, 200);  // 8 steps from the hero
    EXPECT_EQ(CHAR_LookAroundEnemy(idler), nullptr);       // never looks, however near
    EXPECT_EQ(CHAR_LookAroundEnemy(wolf), hero);
    wolf->x = 272;                                         // 9 steps: out of sight 8
    EXPECT_EQ(CHAR_LookAroundEnemy(wolf), nullptr);
    CHAR_SetAttribute(wolf, CHAR_ATTR_SIGHT, 9);
    EXPECT_EQ(CHAR_LookAroundEnemy(wolf), hero);
    Status(hero, 6);                                       // hidden
    EXPECT_EQ(CHAR_LookAroundEnemy(wolf), nullptr);
    // A party member looks for monsters the same way.
    hero->nStateMask = 0;
    EXPECT_EQ(CHAR_LookAroundEnemy(hero), idler);
}

TEST_F(Senses, FleeingStepsAwayAlongTheLargerAxisOrStands) {
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 232, 208);
    CHAR_Flee(wolf, hero);
    EXPECT_EQ(ActOf(wolf), aitest::kActWalk);
    EXPECT_EQ(wolf->nDir, UTIL_DIR_RIGHT);
    ASSERT_NE(wolf->pPathList, nullptr);
    // Walled in on the right: it stands.
    CHAR_RemovePath(wolf);
    wolf->pAction = CHAR_FindAction(wolf, aitest::kActStand);
    wolf->nDir = UTIL_DIR_DOWN;
    for (int row = 11; row <= 14; ++row) MAP_nBaseInfo[row][15] = MAP_CELL_BLOCKED;
    CHAR_Flee(wolf, hero);
    EXPECT_EQ(ActOf(wolf), aitest::kActStand);
    EXPECT_EQ(wolf->nDir, UTIL_DIR_DOWN);
    // Below the threat it flees down.
    wolf->x = 200;
    wolf->y = 240;
    CHAR_Flee(wolf, hero);
    EXPECT_EQ(wolf->nDir, UTIL_DIR_DOWN);
    EXPECT_EQ(ActOf(wolf), aitest::kActWalk);
}

TEST_F(Senses, StoppingCombatForgetsWhatTheCharacterHated) {
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 232, 200);
    CHARACTER* bear = Make(CHAR_SIDE_HOSTILE, 248, 200);
    PLAYER_pActivePlayer = nullptr;
    HATESYSTEM_Add(wolf, hero, 10);
    HATESYSTEM_Add(bear, wolf, 10);
    HATESYSTEM_Add(wolf, bear, 10);
    wolf->pTarget = hero;
    wolf->pAction = wolf->pDefaultAttack;
    CHAR_StopCombat(wolf);
    EXPECT_EQ(wolf->nFlags & 4, 0);
    EXPECT_EQ(HATESYSTEM_nCount, 1);  // only the bear's entry stays
    EXPECT_EQ(HATESYSTEM_Find(bear, wolf), 0);
    EXPECT_EQ(ActOf(wolf), aitest::kActStand);
    EXPECT_EQ(wolf->pTarget, nullptr);
}

TEST_F(Senses, TheBossTargetingFollowsAggroSideAndStatus) {
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 232, 200);
    CHARACTER* ally = Make(CHAR_SIDE_PLAYER, 184, 200);
    CHARACTER* villager = Make(CHAR_SIDE_NEUTRAL, 184, 184);
    // By aggro: the victim keeps its place within 10 %.
    HATESYSTEM_Add(wolf, hero, 100);
    HATESYSTEM_Add(wolf, ally, 109);
    wolf->pTarget = hero;
    EXPECT_EQ(CHAR_FindTargetAsAI(wolf), hero);
    HATESYSTEM_Add(wolf, ally, 1);
    EXPECT_EQ(CHAR_FindTargetAsAI(wolf), ally);
    // Without entries its target, when it is an enemy.
    HATESYSTEM_Initialize();
    EXPECT_EQ(CHAR_FindTargetAsAI(wolf), hero);
    wolf->pTarget = villager;
    EXPECT_EQ(CHAR_FindTargetAsAI(wolf), nullptr);
    // Confused: its target, even one that is no enemy.
    Status(wolf, 5);
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        MATH_SetRandom(seed);
        ASSERT_EQ(CHAR_FindTargetAsAI(wolf), villager);
    }
    // On the player's side: its enemy, the player's, or the party's attacker.
    ally->nControl = CHAR_CONTROL_AI;
    ally->pTarget = wolf;
    EXPECT_EQ(CHAR_FindTargetAsAI(ally), wolf);
    ally->pTarget = nullptr;
    hero->pTarget = wolf;
    EXPECT_EQ(CHAR_FindTargetAsAI(ally), wolf);
    hero->pTarget = nullptr;
    EXPECT_EQ(CHAR_FindTargetAsAI(ally), nullptr);
    PARTY_pChar[0] = hero;
    CHARACTER* bear = Make(CHAR_SIDE_HOSTILE, 300, 300);
    bear->pTarget = hero;
    EXPECT_EQ(CHAR_FindTargetAsAI(ally), bear);
}

}  // namespace
