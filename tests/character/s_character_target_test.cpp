// Target choice: the best target by score, the enemy an act starts against with the aggro rule,
// confused and provoked characters, the single target of an act, the attacker of a character and
// the friend most in need of healing.
#include "ai_fixture.h"

#include "character/s_character_target.h"
#include "engine/i_util.h"
#include "ui/s_ui_scrolltext.h"

namespace {

using aitest::AITest;

class Targets : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        hero = Make(CHAR_SIDE_PLAYER, 200, 200);
        hero->nDir = UTIL_DIR_RIGHT;
        SCROLLTEXT_Initialize(&SCROLLTEXT_Target);
        SCROLLTEXT_Target.pChar = nullptr;
    }
    CHARACTER* hero = nullptr;
};

// Seen from (200, 200) facing right with sight 8 (reach 64 pixels): the score is 64 less the
// distance, plus 8 in the facing direction along its axis, plus 4 on the facing side off it.
TEST_F(Targets, TheBestTargetHasTheHighestScoreAndTheEarlierWinsATie) {
    struct Spot {
        int x, y;
    };
    const Spot ahead{240, 200};     // distance 40, +8: 32
    const Spot above{200, 170};     // distance 30: 34
    const Spot aside{232, 220};     // distance 39, +8: 33
    const Spot behind{136, 200};    // distance 64 straight behind: 0
    const Spot far{300, 200};       // beyond the reach
    struct Case {
        const char* name;
        std::vector<Spot> spots;
        int winner;  // index into spots, -1 none
    } cases[] = {
        {"highest score", {ahead, above, aside}, 1},
        {"facing bonus", {ahead, aside}, 1},
        {"edge of sight behind", {behind}, -1},
        {"out of reach", {far}, -1},
        {"tie", {ahead, ahead}, 0},
    };
    for (const Case& c : cases) {
        std::vector<CHARACTER*> made;
        for (const Spot& s : c.spots) made.push_back(Make(CHAR_SIDE_HOSTILE, s.x, s.y));
        CHARACTER* best = CHAR_FindBestTarget(hero);
        EXPECT_EQ(best, c.winner < 0 ? nullptr : made[static_cast<size_t>(c.winner)]) << c.name;
        for (CHARACTER* m : made) CHARSYSTEM_Free(m);
    }
    // Friends, hidden enemies and the dying are no candidates.
    CHARACTER* hidden = Make(CHAR_SIDE_HOSTILE, 240, 200);
    Status(hidden, 6);
    Make(CHAR_SIDE_PLAYER, 232, 200);
    Make(CHAR_SIDE_NEUTRAL, 232, 200);
    Make(CHAR_SIDE_HOSTILE, 224, 200)->nSituation = CHAR_SITUATION_DYING;
    EXPECT_EQ(CHAR_FindBestTarget(hero), nullptr);
    EXPECT_EQ(CHAR_FindBestTarget(nullptr), nullptr);
}

// A monster stays on its victim unless another character is hated at least 10 % more.
TEST_F(Targets, AMonsterSwitchesOnlyForTenPerCentMoreHate) {
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 216, 200);
    CHARACTER* ally = Make(CHAR_SIDE_PLAYER, 232, 200);
    CHARACTER* villager = Make(CHAR_SIDE_NEUTRAL, 232, 216);
    struct Case {
        const char* name;
        CHARACTER* current;
        int victimHate, otherHate;  // toward the hero and the ally; 0 for no entry
        CHARACTER* expected;
    } cases[] = {
        {"109 against 100", hero, 100, 109, hero},
        {"110 against 100", hero, 100, 110, ally},
        {"the victim hated most", hero, 120, 100, hero},
        {"no entry for the victim", hero, 0, 5, ally},
        {"a target that is no enemy", villager, 100, 50, hero},
        {"no entries", hero, 0, 0, hero},
        {"no entries, no enemy", villager, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        HATESYSTEM_Initialize();
        if (c.victimHate > 0) HATESYSTEM_Add(wolf, hero, c.victimHate);
        if (c.otherHate > 0) HATESYSTEM_Add(wolf, ally, c.otherHate);
        wolf->pTarget = c.current;
        EXPECT_EQ(CHAR_GetEnemyTarget(wolf, nullptr, true), c.expected) << c.name;
    }
}

TEST_F(Targets, ConfusedAndProvokedCharactersKeepTheirTargets) {
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 600, 200);  // out of range of the hero
    CHARACTER* near = Make(CHAR_SIDE_HOSTILE, 216, 200);
    hero->pTarget = wolf;
    // Confused: the target stays whatever the roll (a new pick finds only the current target).
    Status(hero, 5);
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        MATH_SetRandom(seed);
        ASSERT_EQ(CHAR_GetEnemyTarget(hero, nullptr, true), wolf);
    }
    // Confused without a target: nothing to keep.
    hero->pTarget = nullptr;
    EXPECT_EQ(CHAR_GetEnemyTarget(hero, nullptr, true), nullptr);
    // A single-target act of a confused character without a target falls back to the best.
    PLAYER_pActivePlayer = nullptr;
    EXPECT_TRUE(CHAR_SetOneTarget(hero, 4));
    EXPECT_EQ(hero->pTarget, near);
    // Provoked: on its target even out of range; the act's target is left alone.
    hero->nStateMask = 1u << 13;
    hero->pTarget = wolf;
    EXPECT_EQ(CHAR_GetEnemyTarget(hero, nullptr, true), wolf);
    EXPECT_FALSE(CHAR_SetOneTarget(hero, 4));
    EXPECT_EQ(hero->pTarget, wolf);
}

TEST_F(Targets, TheActivePlayersSingleTargetTakesTheGazeTargetAndShowsIt) {
    PLAYER_pActivePlayer = hero;
    hero->nControl = CHAR_CONTROL_KEYS;
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 216, 200);
    CHARACTER* bear = Make(CHAR_SIDE_HOSTILE, 232, 200);
    hero->pTarget = wolf;
    PLAYER_pGazeTarget = bear;
    EXPECT_TRUE(CHAR_SetOneTarget(hero, 4));
    EXPECT_EQ(hero->pTarget, bear);
    EXPECT_EQ(PLAYER_pGazeTarget, nullptr);  // used up
    EXPECT_EQ(SCROLLTEXT_Target.pChar, bear);
    // The same target again leaves the name line alone.
    SCROLLTEXT_Target.pChar = nullptr;
    EXPECT_TRUE(CHAR_SetOneTarget(hero, 4));
    EXPECT_EQ(SCROLLTEXT_Target.pChar, nullptr);
    // Out of range: false, the target stays.
    EXPECT_FALSE(CHAR_SetOneTarget(hero, 2));
    EXPECT_EQ(hero->pTarget, bear);
}

TEST_F(Targets, TheEnemyOfAnActByControlAndSide) {
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 216, 200);
    CHARACTER* bear = Make(CHAR_SIDE_HOSTILE, 248, 200);
    CHARACTER* ally = Make(CHAR_SIDE_PLAYER, 180, 200);
    CHARACTER* villager = Make(CHAR_SIDE_NEUTRAL, 180, 180);
    PLAYER_pActivePlayer = hero;
    hero->nControl = CHAR_CONTROL_KEYS;
    // A party member under AI: its own enemy, else the player's, else whoever attacks the party.
    PARTY_pChar[0] = hero;
    PARTY_pChar[1] = ally;
    ally->pTarget = bear;
    EXPECT_EQ(CHAR_GetEnemyTarget(ally, nullptr, false), bear);
    ally->pTarget = villager;
    hero->pTarget = wolf;
    EXPECT_EQ(CHAR_GetEnemyTarget(ally, nullptr, false), wolf);
    hero->pTarget = nullptr;
    EXPECT_EQ(CHAR_GetEnemyTarget(ally, nullptr, false), nullptr);
    bear->pTarget = ally;
    EXPECT_EQ(CHAR_GetEnemyTarget(ally, nullptr, false), bear);
    // The key-controlled player: the gaze target when asked, else its target, else the best.
    PLAYER_pGazeTarget = bear;
    hero->pTarget = wolf;
    EXPECT_EQ(CHAR_GetEnemyTarget(hero, nullptr, true), bear);
    EXPECT_EQ(PLAYER_pGazeTarget, bear);  // it stays set
    EXPECT_EQ(CHAR_GetEnemyTarget(hero, nullptr, false), wolf);
    hero->pTarget = villager;
    EXPECT_EQ(CHAR_GetEnemyTarget(hero, nullptr, false), wolf);  // the best in sight
    EXPECT_EQ(CHAR_GetEnemyTarget(nullptr, nullptr, false), nullptr);
}

TEST_F(Targets, AnAttackerUsesItsDefaultAttackOrASkillOnTheCharacter) {
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 216, 200);
    CHARACTER* ally = Make(CHAR_SIDE_PLAYER, 180, 200);
    CHARACTER* villager = Make(CHAR_SIDE_NEUTRAL, 180, 180);
    for (CHARACTER* c : {wolf, ally, villager}) c->pTarget = hero;
    villager->pAction = villager->pDefaultAttack;
    ally->pAction = ally->pDefaultAttack;
    EXPECT_EQ(CHAR_FindAttackCharacter(hero), nullptr);  // standing, a friend, a neutral
    wolf->pAction = Learn(wolf, aitest::kActNoAI);       // a skill
    EXPECT_EQ(CHAR_FindAttackCharacter(hero), wolf);
    wolf->pAction = CHAR_FindAction(wolf, aitest::kActWalk);
    EXPECT_EQ(CHAR_FindAttackCharacter(hero), nullptr);
    wolf->pAction = wolf->pDefaultAttack;
    EXPECT_EQ(CHAR_FindAttackCharacter(hero), wolf);
    wolf->nSituation = CHAR_SITUATION_DYING;
    EXPECT_EQ(CHAR_FindAttackCharacter(hero), nullptr);
}

TEST_F(Targets, TheHealTargetIsTheFriendWithTheLowestLifeShare) {
    CHARACTER* a = Make(CHAR_SIDE_PLAYER, 216, 200);
    CHARACTER* b = Make(CHAR_SIDE_PLAYER, 232, 200);
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 200, 216);
    wolf->nLife = 1;
    struct Case {
        const char* name;
        int hero, a, b;  // life of 100
        int bDisplay;
        CHARACTER* expected;
    } cases[] = {
        {"everybody at full life", 100, 100, 100, 2, hero},
        {"the lowest share", 90, 40, 60, 2, a},
        {"equal shares: the earlier", 100, 50, 50, 2, a},
        {"the healer itself", 30, 40, 60, 2, hero},
        {"an invisible friend is left out", 100, 100, 10, 0, hero},
    };
    for (const Case& c : cases) {
        hero->nLife = c.hero;
        a->nLife = c.a;
        b->nLife = c.b;
        b->nDisplayType = static_cast<int8_t>(c.bDisplay);
        EXPECT_EQ(CHAR_SelectHealTarget(hero, 8), c.expected) << c.name;
    }
    // Out of range.
    b->nDisplayType = 2;
    b->x = 400;
    EXPECT_EQ(CHAR_SelectHealTarget(hero, 8), hero);
    // Without a maximum the share counts as 0.
    CHAR_SetAttribute(a, CHAR_ATTR_MAX_LIFE, 0);
    a->nLife = 0;
    EXPECT_EQ(CHAR_SelectHealTarget(hero, 8), a);
}

}  // namespace
