// The side rules and wandering under a seeded generator.
#include "character/s_character_ai.h"
#include "move_fixture.h"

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

}  // namespace
