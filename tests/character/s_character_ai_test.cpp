// The AI: the side rules and wandering under a seeded generator, the candidate test and the target
// lists of the act kinds.
#include "character/s_character_ai.h"
#include "move_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "ai_fixture.h"
#include "character/s_character_move.h"
#include "character/s_character_target.h"
#include "character/s_character_skill.h"
#include "engine/i_key.h"
#include "engine/i_util.h"

namespace s_character_ai_test {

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

namespace {

using namespace aitest;

class Deciding : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        hero = Make(CHAR_SIDE_PLAYER, 200, 200);
        hero->nControl = CHAR_CONTROL_KEYS;
        PLAYER_pActivePlayer = hero;
        PARTY_pChar[0] = hero;
    }
    // A monster under the AI, standing.
    CHARACTER* Monster(int x, int y, int id = kSeeker) {
        CHARACTER* m = Make(CHAR_SIDE_HOSTILE, x, y, id);
        m->nControl = CHAR_CONTROL_AI;
        return m;
    }
    // Two party members under the AI behind the hero, at the given places.
    void Members(int x1, int y1, int x2, int y2) {
        first = Make(CHAR_SIDE_PLAYER, x1, y1);
        second = Make(CHAR_SIDE_PLAYER, x2, y2);
        first->nControl = second->nControl = CHAR_CONTROL_AI;
        PARTY_pChar[1] = first;
        PARTY_pChar[2] = second;
    }
    // The member decides to stay where it is: it stands, with no path.
    void ExpectStays(CHARACTER* m) {
        CHAR_Follow(m, hero);
        EXPECT_EQ(ActOf(m), kActStand);
        EXPECT_EQ(m->pPathList, nullptr);
    }
    // The member decides to step out: it walks a found path with no target; *end is where the
    // path ends, in pixels.
    void StepsOut(CHARACTER* m, std::pair<int, int>* end) {
        CHAR_Follow(m, hero);
        EXPECT_EQ(ActOf(m), kActWalk);
        EXPECT_EQ(m->pTarget, nullptr);
        ASSERT_NE(m->pPathList, nullptr);
        const PATH* last = m->pPathList;
        while (last->pNext != nullptr) last = last->pNext;
        *end = {8 * last->x, 8 * last->y};
    }
    void TearDown() override {
        ANIMATIONTYPEBASE_pData = nullptr;
        ANIMATIONTYPEBASE_nRecordCount = 0;
        AITest::TearDown();
    }
    // Figures of one animation type (row 0) with a hero's face and area: face 16 up; reaches 7, 7,
    // 6, 2; whoever has area type 0 is drawn as such.
    void HeroFigures() {
        ANIMATIONTYPEBASE_pData = hero_type_.data();
        ANIMATIONTYPEBASE_nRecordCount = 1;
        ANIMATIONTYPEBASE_nRecordSize = 9;
    }
    // An AI member in the party's second place at (x, y), the hero and it with a hero's figure and
    // area.
    CHARACTER* MateWithFigures(int x, int y) {
        HeroFigures();
        CHARACTER* mate = Make(CHAR_SIDE_PLAYER, x, y);
        mate->nControl = CHAR_CONTROL_AI;
        PARTY_pChar[1] = mate;
        hero->nAreaType = mate->nAreaType = 0;
        return mate;
    }
    // The hero with figures, an AI member ten cells east of it and a villager half way between, on the
    // hero's row; areas of the figures' width.
    void MateBeyondAVillager(CHARACTER** mate, CHARACTER** villager) {
        HeroFigures();
        *mate = Make(CHAR_SIDE_PLAYER, 360, 200);
        (*mate)->nControl = CHAR_CONTROL_AI;
        PARTY_pChar[1] = *mate;
        *villager = Make(CHAR_SIDE_NEUTRAL, 280, 200);
        for (CHARACTER* ch : {hero, *mate, *villager}) ch->nAreaType = 0;
    }
    // The member's walk ends within its follow distance of the leader.
    static void EndsNear(CHARACTER* m, CHARACTER* leader) {
        ASSERT_NE(m->pPathList, nullptr);
        const PATH* last = m->pPathList;
        while (last->pNext != nullptr) last = last->pNext;
        EXPECT_TRUE(CHAR_IsInReachAt(m, 8 * last->x, 8 * last->y, leader, CHAR_FOLLOW_DISTANCE));
    }
    CHARACTER* hero = nullptr;
    CHARACTER* first = nullptr;
    CHARACTER* second = nullptr;

private:
    std::vector<uint8_t> hero_type_ = {0, 0, 0, 0, 16, 7, 7, 6, 2};
};

// One AI turn in each situation: the first rule that applies decides.
TEST_F(Deciding, TheRulesApplyInOrder) {
    struct Case {
        const char* name;
        std::function<CHARACTER*()> setup;
        int started;
        std::function<void(CHARACTER*)> check;
    };
    const Case cases[] = {
        {"act 5 replays before any status", [this] {
             CHARACTER* ch = Monster(400, 400);
             ch->pAction = Learn(ch, kActIdle5);
             Status(ch, 3);
             return ch;
         }, kActIdle5, nullptr},
        {"status 4 walks at random", [this] {
             CHARACTER* ch = Monster(400, 400);
             Status(ch, 4);
             return ch;
         }, kActWalk, nullptr},
        {"stunned stands", [this] {
             CHARACTER* ch = Monster(208, 200);
             ch->pAction = ch->pDefaultAttack;
             Status(ch, 3);
             return ch;
         }, kActStand, nullptr},
        {"a villager stands", [this] {
             CHARACTER* ch = Make(CHAR_SIDE_NEUTRAL, 208, 200);
             ch->nControl = CHAR_CONTROL_AI;
             return ch;
         }, kActStand, nullptr},
        {"a gone target ends combat", [this] {
             CHARACTER* ch = Monster(208, 200);
             CHARACTER* gone = Make(CHAR_SIDE_PLAYER, 216, 200);
             ch->pTarget = gone;
             ch->nFlags |= 4;
             CHARSYSTEM_Free(gone);
             return ch;
         }, kActStand, [](CHARACTER* ch) { EXPECT_EQ(ch->nFlags & 4, 0); }},
        {"select attacks", [this] {
             Monster(208, 200);
             PLAYKEY_bPressed = 1;
             PLAYKEY_nCode = KEYSET_nData[4];
             return hero;
         }, kActMelee, [](CHARACTER*) { EXPECT_EQ(PLAYKEY_bPressed, 0); }},
        {"in combat it fights", [this] {
             CHARACTER* ch = Monster(208, 200);
             ch->nFlags |= 4;
             HATESYSTEM_Add(ch, hero, 5);
             return ch;
         }, kActMelee, nullptr},
        {"a summon without its summoner vanishes", [this] {
             CHARACTER* ch = Make(CHAR_SIDE_PLAYER, 300, 300);
             ch->nControl = CHAR_CONTROL_AI;
             Status(ch, 12);
             return ch;
         }, kActStand, [](CHARACTER* ch) { EXPECT_EQ(ch->nSituation, CHAR_SITUATION_VANISHING); }},
        {"a party member follows", [this] {
             CHARACTER* ch = Make(CHAR_SIDE_PLAYER, 300, 200);
             ch->nControl = CHAR_CONTROL_AI;
             PARTY_pChar[1] = ch;
             return ch;
         }, kActWalk, [this](CHARACTER* ch) { EndsNear(ch, hero); }},
        {"a fleeing monster steps away", [this] {
             CHARACTER* ch = Monster(232, 200);
             ch->nAIWait = 2;
             return ch;
         }, kActWalk, [](CHARACTER* ch) {
             EXPECT_EQ(ch->nAIWait, 1);
             EXPECT_EQ(ch->nDir, UTIL_DIR_RIGHT);
         }},
        {"a monster notices the hero", [this] { return Monster(240, 200); }, kActMelee,
         [this](CHARACTER* ch) { EXPECT_EQ(Hate(ch, hero), ch->nLevel + 10); }},
        {"an idler does not", [this] { return Monster(240, 200, kIdler); }, kActStand,
         [](CHARACTER* ch) { EXPECT_EQ(HATESYSTEM_nCount, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MATH_SetRandom(7);
        CHARACTER* ch = c.setup();
        CHAR_ProcessAI(ch);
        EXPECT_EQ(Started(ch), c.started);
        if (c.check) c.check(ch);
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* other = &CHARSYSTEM_pPool[i];
            if (other != hero && other->nSituation != CHAR_SITUATION_FREE) CHARSYSTEM_Free(other);
        }
        HATESYSTEM_Initialize();
        CHAR_SetActionID(hero, kActStand, nullptr);
        hero->bApproach = 0;
        PARTY_pChar[1] = nullptr;
    }
}

// Combat skills by the usage setting, class and priority, over seeded rolls.
TEST_F(Deciding, CombatSkillsByUsageClassAndPriority) {
    CHARACTER* mate = Make(CHAR_SIDE_PLAYER, 300, 200);
    mate->nControl = CHAR_CONTROL_AI;
    CHARACTER* wolf = Monster(308, 200);
    HATESYSTEM_Add(wolf, mate, 5);
    mate->pTarget = wolf;
    mate->pDefaultAttack->nAIUse = 0;  // an attack of class 1 too: kept out of the choice
    ACT* strike = Learn(mate, kActStrike);
    strike->nAIUse = 2;
    // How often each act is chosen over 40 turns.
    auto tally = [&](bool engaging) {
        std::map<int, int> seen;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            MATH_SetRandom(seed);
            mate->pAction = CHAR_FindAction(mate, kActStand);
            mate->bApproach = 0;
            mate->nMana = 50;
            for (ACT* a = mate->pActList; a != nullptr; a = a->pNext) a->nCoolEnd = 0;
            CHAR_ProcessAIOnCombat(mate, engaging);
            ++seen[Started(mate)];
        }
        return seen;
    };
    CHAR_SetSkillUsage(mate, 0);
    EXPECT_EQ(tally(false), (std::map<int, int>{{kActMelee, 40}}));
    CHAR_SetSkillUsage(mate, 1);
    EXPECT_EQ(tally(false), (std::map<int, int>{{kActStrike, 40}}));  // preferred: whenever ready
    strike->nAIUse = 1;
    const auto normal = tally(false);
    EXPECT_GT(normal.at(kActStrike), 3);
    EXPECT_GT(normal.at(kActMelee), normal.at(kActStrike));           // 30 in 100
    strike->nAIUse = 0;
    EXPECT_EQ(tally(false), (std::map<int, int>{{kActMelee, 40}}));
    // Buffs: one without a buff unit is never used, act 63 is; engaging raises the chance.
    Learn(mate, kActEmptyBuff)->nAIUse = 2;
    EXPECT_EQ(tally(true), (std::map<int, int>{{kActMelee, 40}}));
    Learn(mate, kActBlessing)->nAIUse = 2;
    EXPECT_EQ(tally(true), (std::map<int, int>{{kActBlessing, 40}}));
    const auto calm = tally(false);
    EXPECT_GT(calm.at(kActMelee), 5);
    CHAR_FindAction(mate, kActBlessing)->nAIUse = 0;
    // A heal of class 4 at priority 1 only below a fifth of life.
    Learn(mate, kActRescue)->nAIUse = 1;
    CHARACTER* hurt = Make(CHAR_SIDE_PLAYER, 292, 208);  // beside the mate, off its way to the wolf
    hurt->nLife = 25;
    EXPECT_EQ(tally(false), (std::map<int, int>{{kActMelee, 40}}));
    hurt->nLife = 19;
    EXPECT_EQ(tally(false), (std::map<int, int>{{kActRescue, 40}}));
}

// A monster that cannot reach its enemy gives up, flees for three turns and then looks again.
TEST_F(Deciding, AMonsterThatCannotReachFleesThreeTurnsThenLooksAgain) {
    // The hero walled in on every side.
    for (int row = 11; row <= 14; ++row)
        for (int col = 11; col <= 14; ++col) MAP_nBaseInfo[row][col] = (row == 11 || row == 14 || col == 11 || col == 14) ? MAP_CELL_BLOCKED : 0;
    hero->x = hero->y = 200;
    CHARACTER* wolf = Monster(264, 200);
    std::vector<int> acts, waits;
    for (int turn = 0; turn < 5; ++turn) {
        CHAR_ProcessAI(wolf);
        acts.push_back(ActOf(wolf));
        waits.push_back(wolf->nAIWait);
        CHAR_RemovePath(wolf);
        wolf->pAction = CHAR_FindAction(wolf, kActStand);
    }
    EXPECT_EQ(acts, (std::vector<int>{kActStand, kActWalk, kActWalk, kActWalk, kActStand}));
    EXPECT_EQ(waits, (std::vector<int>{3, 2, 1, 0, 3}));
    EXPECT_EQ(wolf->nFlags & 4, 0);
    EXPECT_EQ(HATESYSTEM_Find(wolf, hero), -1);  // given up again after looking
}

// Following: the leader's fight is joined, the combat meter lets a member fight on its own, and
// otherwise it walks back near the leader or stands near it.
TEST_F(Deciding, FollowingTheLeader) {
    CHARACTER* mate = Make(CHAR_SIDE_PLAYER, 300, 200);
    mate->nControl = CHAR_CONTROL_AI;
    PARTY_pChar[1] = mate;
    CHARACTER* wolf = Monster(400, 200);
    hero->nFlags |= 4;
    hero->pTarget = wolf;
    CHAR_Follow(mate, hero);
    EXPECT_EQ(Started(mate), kActMelee);
    EXPECT_EQ(mate->pNextTarget, wolf);
    // The leader out of combat: with auto attack and the meter on, the member fights its own enemy.
    hero->nFlags = 0;
    hero->pTarget = nullptr;
    CHAR_RemovePath(mate);
    mate->pAction = CHAR_FindAction(mate, kActStand);
    mate->bApproach = 0;
    CHAR_SetAutoAttack(mate, 1);
    PLAYER_nHate = 3;
    HATESYSTEM_Add(wolf, mate, 1);
    HATESYSTEM_Add(mate, wolf, 1);
    CHAR_Follow(mate, hero);
    EXPECT_EQ(Started(mate), kActMelee);
    // Without the meter it leaves combat and walks back.
    PLAYER_nHate = 0;
    mate->nFlags |= 4;
    CHAR_RemovePath(mate);
    mate->bApproach = 0;
    CHAR_Follow(mate, hero);
    EXPECT_EQ(mate->nFlags & 4, 0);
    EXPECT_EQ(HATESYSTEM_Find(mate, wolf), -1);
    EXPECT_EQ(ActOf(mate), kActWalk);
    EndsNear(mate, hero);
    // Near the leader it stands.
    CHAR_RemovePath(mate);
    mate->x = 216;
    CHAR_Follow(mate, hero);
    EXPECT_EQ(ActOf(mate), kActStand);
}

// Members left on the leader's own tile (a map change puts the whole party there) part at once,
// even while the leader walks: one steps out, and the last, crowded by nobody at rest (the one
// stepping out and the walking leader crowd nobody), steps out once the leader stands. Each takes a
// free tile of its own beside the leader.
TEST_F(Deciding, MembersOnTheLeadersTileStepOutAtOnce) {
    Members(200, 200, 200, 200);
    hero->pAction = CHAR_FindAction(hero, kActWalk);
    std::vector<std::pair<int, int>> ends(2);
    ASSERT_NO_FATAL_FAILURE(StepsOut(first, &ends[0]));
    ExpectStays(second);

    hero->pAction = CHAR_FindAction(hero, kActStand);
    ASSERT_NO_FATAL_FAILURE(StepsOut(second, &ends[1]));
    // Apart from the leader and from each other, and close enough to stand there.
    for (const auto& [x, y] : ends) EXPECT_FALSE(std::abs(x - 200) < 16 && std::abs(y - 200) < 16);
    EXPECT_FALSE(std::abs(ends[0].first - ends[1].first) < 16 && std::abs(ends[0].second - ends[1].second) < 16);
    first->x = static_cast<int16_t>(ends[0].first);
    first->y = static_cast<int16_t>(ends[0].second);
    CHAR_RemovePath(first);
    first->pAction = CHAR_FindAction(first, kActStand);
    ExpectStays(first);
}

// Two members resting on each other off the leader's tile part at once, even while the leader
// walks on the spot (the player pushing against a wall), instead of standing stacked until it
// stands: one steps out, and the other, no longer crowded, stays.
TEST_F(Deciding, MembersOnEachOtherPartWhileTheLeaderWalksOnTheSpot) {
    Members(208, 216, 216, 224);
    hero->pAction = CHAR_FindAction(hero, kActWalk);
    std::pair<int, int> end;
    ASSERT_NO_FATAL_FAILURE(StepsOut(first, &end));
    const auto [x, y] = end;
    EXPECT_FALSE(std::abs(x - 216) < 16 && std::abs(y - 224) < 16) << x << ", " << y;
    EXPECT_FALSE(std::abs(x - 200) < 16 && std::abs(y - 200) < 16) << x << ", " << y;
    ExpectStays(second);
}

// A map change, a load or a revival leaves members on the leader's tile or in one another: they take
// free places round the leader at once (beside it, clear of its way and of each other, facing its
// way), and a member already clear keeps its place.
TEST_F(Deciding, MembersOnOneSpotArePlacedRoundTheLeader) {
    hero->nDir = UTIL_DIR_RIGHT;
    Members(200, 200, 200, 200);
    CHARACTER* apart = Make(CHAR_SIDE_PLAYER, 200, 264);
    PARTY_pChar[2] = apart;
    PARTY_PlaceAround(hero);
    EXPECT_EQ(hero->x, 200);
    EXPECT_EQ(hero->y, 200);
    EXPECT_EQ(first->x, 184);  // a cell beside it (these figures keep a cell), behind its way
    EXPECT_EQ(first->y, 200);
    EXPECT_EQ(first->nDir, UTIL_DIR_RIGHT);
    EXPECT_EQ(first->pPathList, nullptr);  // put there, not walking
    EXPECT_FALSE(CHAR_IsCrowded(first));
    EXPECT_EQ(apart->x, 200);
    EXPECT_EQ(apart->y, 264);
    // The third on the spot takes another place, clear of the first.
    PARTY_pChar[2] = second;
    PARTY_PlaceAround(hero);
    EXPECT_EQ(first->x, 184);
    EXPECT_FALSE(CHAR_IsCrowded(second)) << second->x << ", " << second->y;
    EXPECT_FALSE(CHAR_IsCrowded(hero));
}

// Arriving in a corridor one cell wide (a gate in a wall), the nearest places round the leader lie
// straight above and below it, with a gauge across a figure, while a side passage a cell farther out
// is clear: a member is put there, rather than with the leader's feet in its head.
TEST_F(Deciding, MembersArrivingInACorridorArePlacedClearOfTheGauges) {
    HeroFigures();
    // The corridor (column 12), and a recess off it to the west two cells above the leader.
    const auto open = [](int cx, int cy) { return (cx == 12 && cy >= 2 && cy <= 22) || (cy == 10 && cx >= 10 && cx <= 12); };
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 32; ++cx) MAP_nBaseInfo[cy][cx] = open(cx, cy) ? 0 : MAP_CELL_BLOCKED;
    Members(200, 200, 400, 400);
    hero->nAreaType = first->nAreaType = second->nAreaType = 0;
    // The nearest place of all has a gauge across a figure.
    ASSERT_TRUE(CHAR_PlaceAtFreeLocation(first, hero, CHAR_FOLLOW_DISTANCE));
    ASSERT_TRUE(CHAR_IsCrowdedWithGauges(first)) << first->x << ", " << first->y;
    first->x = first->y = 200;
    PARTY_PlaceAround(hero);
    EXPECT_EQ(first->x, 176);
    EXPECT_EQ(first->y, 168);
    EXPECT_FALSE(CHAR_IsCrowdedWithGauges(first));
    EXPECT_EQ(first->pPathList, nullptr);
}

// A summon appears on its summoner and rests beside it, not inside it: crowded, it steps out like a
// member, and once clear it wanders as before.
TEST_F(Deciding, ASummonOnItsSummonersTileStepsOut) {
    CHARACTER* pet = Make(CHAR_SIDE_PLAYER, 200, 200);
    pet->nControl = CHAR_CONTROL_AI;
    Status(pet, 12, hero);
    std::pair<int, int> end;
    ASSERT_NO_FATAL_FAILURE(StepsOut(pet, &end));
    EXPECT_TRUE(CHAR_IsRoomFreeAt(pet, end.first, end.second)) << end.first << ", " << end.second;
    CHAR_RemovePath(pet);
    pet->x = static_cast<int16_t>(end.first);
    pet->y = static_cast<int16_t>(end.second);
    EXPECT_FALSE(CHAR_IsCrowded(pet));
}

// The hero stopping just below a wanderer at rest, its figure up in the wanderer's room: the
// wanderer steps out to a free place rather than wait for its rolls, and draws none for it.
TEST_F(Deciding, AWandererTheHeroStopsOnStepsOutFirst) {
    HeroFigures();
    CHARACTER* slime = Monster(200, 192);
    ASSERT_TRUE(CHAR_IsWithinRoom(slime, hero));
    MATH_SetRandom(11);
    const int32_t firstRoll = MATH_GetRandom(0, 100);
    MATH_SetRandom(11);
    CHAR_Wander(slime);
    EXPECT_EQ(MATH_GetRandom(0, 100), firstRoll);
    ASSERT_EQ(ActOf(slime), kActWalk);
    ASSERT_NE(slime->pPathList, nullptr);
    int frames = 0;
    while (CHAR_MoveAsPath(slime)) ASSERT_LT(++frames, 40);
    EXPECT_FALSE(CHAR_IsWithinRoom(slime, hero)) << slime->x << ", " << slime->y;
    EXPECT_EQ(hero->x, 200);
    EXPECT_EQ(hero->y, 200);
}

// A follower resting straight below its leader two cells off, the leader's feet on its gauge: its
// area is out of the follow reach, but the walk after the leader would not take a step. It steps
// aside to a place clear of the gauges, beside the leader, instead of standing there.
TEST_F(Deciding, AFollowerStraightBelowTheLeaderWithItsGaugeOnItStepsAside) {
    CHARACTER* mate = MateWithFigures(200, 232);
    EXPECT_FALSE(CHAR_IsInReach(mate, hero, CHAR_FOLLOW_DISTANCE));
    EXPECT_FALSE(CHAR_IsCrowded(mate));
    EXPECT_TRUE(CHAR_IsCrowdedWithGauges(mate));
    std::pair<int, int> end;
    StepsOut(mate, &end);
    EXPECT_GE(std::abs(end.first - 200), 24) << end.first << ", " << end.second;
    EXPECT_TRUE(CHAR_IsRoomFreeAt(mate, end.first, end.second)) << end.first << ", " << end.second;
}

// The leader has stopped: a follower out of its reach walks straight to a place of its own round
// it, clear of everyone's body and gauge, not up to the leader; while the leader walks it walks
// after the leader, unless the leader walks on the spot against a wall.
TEST_F(Deciding, AFollowerOfAStoppedLeaderWalksStraightToAPlaceOfItsOwn) {
    HeroFigures();
    Members(176, 200, 200, 296);
    for (CHARACTER* ch : {hero, first, second}) ch->nAreaType = 0;
    std::pair<int, int> end;
    ASSERT_NO_FATAL_FAILURE(StepsOut(second, &end));
    EXPECT_TRUE(CHAR_IsRoomFreeAt(second, end.first, end.second)) << end.first << ", " << end.second;
    EXPECT_TRUE(CHAR_IsInReachAt(second, end.first, end.second, hero, CHAR_FOLLOW_DISTANCE));

    CHAR_RemovePath(second);
    second->pAction = CHAR_FindAction(second, kActStand);
    hero->pAction = CHAR_FindAction(hero, kActWalk);
    hero->nDir = UTIL_DIR_RIGHT;
    CHAR_Follow(second, hero);
    EXPECT_EQ(ActOf(second), kActWalk);
    EXPECT_EQ(second->pTarget, hero);

    // Walking on the spot against a wall (a held key), the leader has stopped as far as its
    // followers go.
    CHAR_RemovePath(second);
    second->pAction = CHAR_FindAction(second, kActStand);
    MAP_nBaseInfo[200 >> 4][(200 >> 4) + 1] = MAP_CELL_BLOCKED;
    ASSERT_NO_FATAL_FAILURE(StepsOut(second, &end));
    EXPECT_TRUE(CHAR_IsRoomFreeAt(second, end.first, end.second)) << end.first << ", " << end.second;
}

// On its way to a place of its own round the stopped leader, a member goes after the leader once it
// walks off meanwhile; walking after it, it goes to a place of its own once the leader stops.
TEST_F(Deciding, AFollowerOnItsWayDecidesAnewWhenItsLeaderWalksOffOrStops) {
    HeroFigures();
    Members(176, 200, 200, 296);
    for (CHARACTER* ch : {hero, first, second}) ch->nAreaType = 0;
    std::pair<int, int> end;
    ASSERT_NO_FATAL_FAILURE(StepsOut(second, &end));
    EXPECT_FALSE(CHAR_FollowAnewOnTheWay(second)) << "the leader stands";

    hero->pAction = CHAR_FindAction(hero, kActWalk);
    hero->nDir = UTIL_DIR_RIGHT;
    hero->x = 360;
    EXPECT_TRUE(CHAR_FollowAnewOnTheWay(second));
    EXPECT_EQ(ActOf(second), kActWalk);
    EXPECT_EQ(second->pTarget, hero);
    EXPECT_NE(second->pPathList, nullptr);
    EXPECT_FALSE(CHAR_FollowAnewOnTheWay(second)) << "the leader walks on";

    hero->pAction = CHAR_FindAction(hero, kActStand);
    EXPECT_TRUE(CHAR_FollowAnewOnTheWay(second));
    EXPECT_EQ(ActOf(second), kActWalk);
    EXPECT_EQ(second->pTarget, nullptr);
    EXPECT_NE(second->pPathList, nullptr);
}

// A follower behind its walking leader keeps its figure and the gauge over its head off the leader's
// picture: the step that would bring them onto it waits (one trailing a leader walking north would
// otherwise come up until its head is drawn over the leader's feet). A step that keeps clear, any
// step round a leader that has stopped, and one towards a leader coming its way are taken.
TEST_F(Deciding, AFollowerBehindItsWalkingLeaderWaitsRatherThanWalkIntoItsPicture) {
    CHARACTER* mate = MateWithFigures(200, 248);
    struct Case {
        int y;
        bool leaderWalks;
        int leaderDir;
        int act;
    };
    for (const Case& c : {Case{248, true, UTIL_DIR_UP, kActStand}, Case{264, true, UTIL_DIR_UP, kActWalk},
                          Case{248, true, UTIL_DIR_LEFT, kActStand}, Case{248, false, UTIL_DIR_UP, kActWalk},
                          Case{248, true, UTIL_DIR_DOWN, kActWalk}}) {
        CHAR_RemovePath(mate);
        mate->pAction = CHAR_FindAction(mate, kActStand);
        mate->x = 200;
        mate->y = static_cast<int16_t>(c.y);
        hero->pAction = CHAR_FindAction(hero, c.leaderWalks ? kActWalk : kActStand);
        hero->nDir = static_cast<int8_t>(c.leaderDir);
        EXPECT_FALSE(CHAR_IsInReach(mate, hero, CHAR_FOLLOW_DISTANCE));
        CHAR_Follow(mate, hero);
        EXPECT_EQ(ActOf(mate), c.act) << c.y << (c.leaderWalks ? " walking " : " standing ") << c.leaderDir;
        EXPECT_EQ(mate->pPathList == nullptr, c.act == kActStand) << c.y << " " << c.leaderDir;
    }
    hero->nDir = UTIL_DIR_UP;

    // Walking after the leader from four cells behind, cell by cell as a walk goes: it comes up to
    // three cells behind and waits there, its gauge clear of the leader's feet.
    CHAR_RemovePath(mate);
    mate->pAction = CHAR_FindAction(mate, kActStand);
    mate->y = 264;
    hero->pAction = CHAR_FindAction(hero, kActWalk);
    CHAR_Follow(mate, hero);
    ASSERT_EQ(ActOf(mate), kActWalk);
    ASSERT_EQ(mate->pTarget, hero);
    for (int frame = 0; frame < 8 && ActOf(mate) == kActWalk; ++frame) {
        if (CHAR_IsOnGrid(mate) && CHAR_FollowAnewOnTheWay(mate) && ActOf(mate) != kActWalk) break;
        if (!CHAR_MoveAsPath(mate)) break;
    }
    EXPECT_EQ(ActOf(mate), kActStand);
    EXPECT_EQ(mate->y, 248);
    EXPECT_FALSE(CHAR_IsGaugeWithinRoomAt(mate, mate->x, mate->y, hero));
}

// A member standing where its walking leader is about to pass (the player turned back into the
// party) steps aside, out of the leader's way; behind the leader it stays.
TEST_F(Deciding, AFollowerInTheWayOfItsWalkingLeaderStepsAside) {
    HeroFigures();
    Members(168, 200, 232, 200);  // one behind the leader, one two cells ahead of it
    for (CHARACTER* ch : {hero, first, second}) ch->nAreaType = 0;
    hero->pAction = CHAR_FindAction(hero, kActWalk);
    hero->nDir = UTIL_DIR_RIGHT;
    ExpectStays(first);
    std::pair<int, int> end;
    ASSERT_NO_FATAL_FAILURE(StepsOut(second, &end));
    EXPECT_NE(UTIL_GetDirection(hero->x, hero->y, end.first, end.second), UTIL_DIR_RIGHT)
        << end.first << ", " << end.second;

    // Where the only places clear of everyone lie ahead on the leader's way (a corridor, the place
    // behind the leader taken), it does not step on to another of them, a cell ahead, still in
    // the leader's way: it stays.
    CHAR_RemovePath(second);
    second->pAction = CHAR_FindAction(second, kActStand);
    second->x = 224;
    for (int cx = 0; cx < 64; ++cx) MAP_nBaseInfo[11][cx] = MAP_nBaseInfo[13][cx] = MAP_CELL_BLOCKED;
    ExpectStays(second);
}

// The path's steps on which ch, standing there, would be inside other's room.
int StepsInsideTheRoomOf(CHARACTER* ch, CHARACTER* other) {
    const int16_t x = ch->x, y = ch->y;
    int inside = 0;
    for (const PATH* step = ch->pPathList; step != nullptr; step = step->pNext) {
        ch->x = static_cast<int16_t>(8 * step->x);
        ch->y = static_cast<int16_t>(8 * step->y);
        inside += CHAR_IsWithinRoom(ch, other) ? 1 : 0;
    }
    ch->x = x;
    ch->y = y;
    return inside;
}

// A member walking after its leader goes round a villager standing on the straight way rather than
// through the villager's figure (their areas alone would let it pass a few pixels off the
// villager's feet); where walls leave no way round, it still walks through.
TEST_F(Deciding, AFollowerGoesRoundAFigureAtRestOnItsWay) {
    CHARACTER *mate = nullptr, *villager = nullptr;
    MateBeyondAVillager(&mate, &villager);
    hero->pAction = CHAR_FindAction(hero, kActWalk);
    hero->nDir = UTIL_DIR_LEFT;
    CHAR_Follow(mate, hero);
    ASSERT_EQ(ActOf(mate), kActWalk);
    ASSERT_EQ(mate->pTarget, hero);
    ASSERT_NE(mate->pPathList, nullptr);
    EXPECT_EQ(StepsInsideTheRoomOf(mate, villager), 0);
    EndsNear(mate, hero);

    // Walls leaving a way two cells wide, past the villager's feet but within its figure's room:
    // the only way is through.
    CHAR_RemovePath(mate);
    mate->pAction = CHAR_FindAction(mate, kActStand);
    for (int cx = 0; cx < 64; ++cx) MAP_nBaseInfo[11][cx] = MAP_nBaseInfo[14][cx] = MAP_CELL_BLOCKED;
    CHAR_Follow(mate, hero);
    ASSERT_EQ(ActOf(mate), kActWalk);
    ASSERT_NE(mate->pPathList, nullptr);
    EXPECT_GT(StepsInsideTheRoomOf(mate, villager), 0);
    EndsNear(mate, hero);
}

// A member walking to a place of its own round its stopped leader goes round a villager at rest in
// between.
TEST_F(Deciding, AFollowerWalkingToAPlaceOfItsOwnGoesRoundAFigureAtRest) {
    CHARACTER *mate = nullptr, *villager = nullptr;
    MateBeyondAVillager(&mate, &villager);
    std::pair<int, int> end;
    ASSERT_NO_FATAL_FAILURE(StepsOut(mate, &end));
    EXPECT_TRUE(CHAR_IsRoomFreeAt(mate, end.first, end.second)) << end.first << ", " << end.second;
    EXPECT_EQ(StepsInsideTheRoomOf(mate, villager), 0);
}

// A member stepping out of its walking leader's way does not take a place the leader's gauge will
// stand under a cell or two on, where it stops: straight above or below the leader's way ahead.
TEST_F(Deciding, AFollowerSteppingOutOfTheLeadersWayKeepsClearOfWhereTheLeaderStops) {
    HeroFigures();
    second = Make(CHAR_SIDE_PLAYER, 232, 200);  // two cells ahead of the leader
    second->nControl = CHAR_CONTROL_AI;
    PARTY_pChar[1] = second;
    for (CHARACTER* ch : {hero, second}) ch->nAreaType = 0;
    hero->pAction = CHAR_FindAction(hero, kActWalk);
    hero->nDir = UTIL_DIR_RIGHT;
    std::pair<int, int> end;
    ASSERT_NO_FATAL_FAILURE(StepsOut(second, &end));
    EXPECT_NE(UTIL_GetDirection(hero->x, hero->y, end.first, end.second), UTIL_DIR_RIGHT);
    CHAR_RemovePath(second);
    second->pAction = CHAR_FindAction(second, kActStand);
    second->x = static_cast<int16_t>(end.first);
    second->y = static_cast<int16_t>(end.second);
    hero->pAction = CHAR_FindAction(hero, kActStand);
    for (int on = 0; on <= 16; on += 8) {
        hero->x = static_cast<int16_t>(200 + on);
        EXPECT_FALSE(CHAR_IsCrowdedWithGauges(second))
            << "the leader stops " << on << " px on; the member at " << end.first << ", " << end.second;
    }
}

// A follower at rest decides at once, not at the end of its stand's loop, when the leader comes to
// stand with its feet on the follower's gauge or walks up to it from two cells off; once for each
// time, and again only after it has been clear. In a fight or an event it waits for its turn.
TEST_F(Deciding, AFollowerAtRestDecidesAtOnceWhenCrowdedOrInTheLeadersWay) {
    CHARACTER* mate = MateWithFigures(200, 232);  // straight below, the leader's feet on its gauge
    EXPECT_TRUE(CHAR_DecidesAtOnce(mate));
    EXPECT_FALSE(CHAR_DecidesAtOnce(mate)) << "once for each crowding";
    mate->y = 264;
    EXPECT_FALSE(CHAR_DecidesAtOnce(mate));
    mate->y = 232;
    EXPECT_TRUE(CHAR_DecidesAtOnce(mate)) << "again after it was clear";

    mate->y = 200;
    mate->x = 232;  // two cells ahead of the leader, who walks its way
    mate->bCrowdNoticed = 0;
    hero->nDir = UTIL_DIR_RIGHT;
    EXPECT_FALSE(CHAR_DecidesAtOnce(mate)) << "the leader stands";
    hero->pAction = CHAR_FindAction(hero, kActWalk);
    EXPECT_TRUE(CHAR_DecidesAtOnce(mate));
    mate->bCrowdNoticed = 0;
    mate->nFlags |= 0x04;  // in a fight
    EXPECT_FALSE(CHAR_DecidesAtOnce(mate));
    mate->nFlags = 0;
    mate->pAction = CHAR_FindAction(mate, kActWalk);
    EXPECT_FALSE(CHAR_DecidesAtOnce(mate)) << "on its way already";
}

// Round a stopped leader with a member on either side and a wall above, no place within the follow
// distance is clear of the gauges: the third member, straight below with its gauge on the leader's
// feet, steps a cell farther out beside the others and stays there (it does not pace back). While
// the leader walks it stays where it is.
TEST_F(Deciding, AFollowerWithNoClearPlaceNearAStoppedLeaderRestsACellFartherOut) {
    HeroFigures();
    for (int cx = 0; cx < 64; ++cx) MAP_nBaseInfo[11][cx] = MAP_CELL_BLOCKED;  // the row above the leader
    Members(176, 200, 224, 200);
    CHARACTER* third = Make(CHAR_SIDE_PLAYER, 200, 232);
    third->nControl = CHAR_CONTROL_AI;
    for (CHARACTER* ch : {hero, first, second, third}) ch->nAreaType = 0;
    ASSERT_FALSE(CHAR_IsCrowded(third));
    ASSERT_TRUE(CHAR_IsCrowdedWithGauges(third));

    hero->pAction = CHAR_FindAction(hero, kActWalk);
    hero->nDir = UTIL_DIR_RIGHT;
    ExpectStays(third);

    hero->pAction = CHAR_FindAction(hero, kActStand);
    std::pair<int, int> end;
    ASSERT_NO_FATAL_FAILURE(StepsOut(third, &end));
    EXPECT_TRUE(CHAR_IsRoomFreeAt(third, end.first, end.second)) << end.first << ", " << end.second;
    third->x = static_cast<int16_t>(end.first);
    third->y = static_cast<int16_t>(end.second);
    CHAR_RemovePath(third);
    third->pAction = CHAR_FindAction(third, kActStand);
    EXPECT_FALSE(CHAR_IsInReach(third, hero, CHAR_FOLLOW_DISTANCE));
    ExpectStays(third);
}

// Two members resting one on the other in a corridor two cells high (too low for two figures one
// above the other), the places beside the leader and a little farther taken by villagers: one of
// them steps out to a free place a few cells farther along the corridor rather than staying inside
// the other.
TEST_F(Deciding, MembersOnEachOtherWithTheCorridorFullRoundTheLeaderPartFartherOut) {
    HeroFigures();
    for (int cy = 0; cy < 64; ++cy)
        for (int cx = 0; cx < 64; ++cx)
            if (cy != 12 && cy != 13) MAP_nBaseInfo[cy][cx] = MAP_CELL_BLOCKED;
    Members(176, 200, 176, 200);
    std::vector<CHARACTER*> all = {hero, first, second};
    for (int x : {152, 224, 248}) all.push_back(Make(CHAR_SIDE_NEUTRAL, x, 200));
    for (CHARACTER* ch : all) ch->nAreaType = 0;
    ASSERT_TRUE(CHAR_IsCrowded(second));
    std::pair<int, int> end;
    ASSERT_NO_FATAL_FAILURE(StepsOut(first, &end));
    EXPECT_TRUE(CHAR_IsRoomFreeAt(first, end.first, end.second)) << end.first << ", " << end.second;
    first->x = static_cast<int16_t>(end.first);
    first->y = static_cast<int16_t>(end.second);
    CHAR_RemovePath(first);
    first->pAction = CHAR_FindAction(first, kActStand);
    EXPECT_FALSE(CHAR_IsCrowded(first));
    EXPECT_FALSE(CHAR_IsCrowded(second));
    ExpectStays(second);
}

// Walls all round a stopped leader but for the cells straight above it leave no place within reach
// clear of the gauges: a member above the leader, the leader's gauge across its figure, steps up to
// the place where the gauge meets it least (just at its feet) and stays there, whether it stood
// within the follow distance or a cell farther out (where the walk after the leader would have
// taken it down, deeper).
TEST_F(Deciding, AFollowerWithNoPlaceClearOfTheGaugesTakesTheShallowest) {
    HeroFigures();
    constexpr int kShallowX = 200, kShallowY = 160;
    for (const int startY : {176, 168}) {
        SCOPED_TRACE(startY);
        for (int cy = 0; cy < 24; ++cy)
            for (int cx = 0; cx < 32; ++cx) MAP_nBaseInfo[cy][cx] = MAP_CELL_BLOCKED;
        for (int cy = 9; cy <= 12; ++cy) MAP_nBaseInfo[cy][12] = 0;
        CHARACTER* mate = MateWithFigures(200, startY);
        ASSERT_FALSE(CHAR_IsCrowded(mate));
        ASSERT_TRUE(CHAR_IsCrowdedWithGauges(mate));
        ASSERT_GT(CHAR_GetGaugeDepthAt(mate, 200, startY), 2 * CHAR_GetGaugeDepthAt(mate, kShallowX, kShallowY));

        std::pair<int, int> end;
        ASSERT_NO_FATAL_FAILURE(StepsOut(mate, &end));
        EXPECT_EQ(end, (std::pair{kShallowX, kShallowY}));
        mate->x = static_cast<int16_t>(end.first);
        mate->y = static_cast<int16_t>(end.second);
        CHAR_RemovePath(mate);
        mate->pAction = CHAR_FindAction(mate, kActStand);
        ExpectStays(mate);
        mate->nSituation = CHAR_SITUATION_FREE;
        PARTY_pChar[1] = nullptr;
    }
}

}  // namespace

}  // namespace s_character_ai_test
