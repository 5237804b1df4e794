// The aggro table: adding, the full table, decay out of sight, the most hated reachable entry,
// removals that move the last entry in.
#include "ai_fixture.h"

#include "character/s_character_system.h"

namespace {

using aitest::AITest;

class Aggro : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        hero = Make(CHAR_SIDE_PLAYER, 100, 100);
        PLAYER_pActivePlayer = hero;
        wolf = Make(CHAR_SIDE_HOSTILE, 120, 100);
    }
    CHARACTER* hero = nullptr;
    CHARACTER* wolf = nullptr;
};

TEST_F(Aggro, OutOfSightHateDecaysByHalfLessTenUntilItIsGone) {
    // Sight 8 (8-pixel steps): 200 pixels away is far out of it.
    wolf->x = 300;
    g_nGlobalCoolTimeCount = 5;
    ASSERT_TRUE(HATESYSTEM_Add(wolf, hero, 100));
    EXPECT_EQ(wolf->nFlags & 4, 4);  // the holder is in combat
    EXPECT_EQ(HATESYSTEM_pPool[0].nTick, 5u);
    std::vector<int> values;
    for (int tick = 0; tick < 3; ++tick) {
        HATESYSTEM_Process();
        values.push_back(Hate(wolf, hero));
    }
    EXPECT_EQ(values, (std::vector<int>{40, 10, 0}));
    EXPECT_EQ(HATESYSTEM_nCount, 0);
    EXPECT_EQ(HATESYSTEM_Find(wolf, hero), -1);
}

TEST_F(Aggro, WithinSightHateStaysAndAddsUp) {
    HATESYSTEM_Add(wolf, hero, 30);
    HATESYSTEM_Add(wolf, hero, 12);
    EXPECT_EQ(HATESYSTEM_nCount, 1);  // one entry per pair
    for (int tick = 0; tick < 10; ++tick) HATESYSTEM_Process();
    EXPECT_EQ(Hate(wolf, hero), 42);
    // The sight's edge: a distance equal to the sight keeps it, one step more decays it.
    CHAR_SetAttribute(wolf, CHAR_ATTR_SIGHT, CHAR_GetDistance(wolf, hero));
    HATESYSTEM_Process();
    EXPECT_EQ(Hate(wolf, hero), 42);
    CHAR_SetAttribute(wolf, CHAR_ATTR_SIGHT, CHAR_GetDistance(wolf, hero) - 1);
    HATESYSTEM_Process();
    EXPECT_EQ(Hate(wolf, hero), 11);
}

TEST_F(Aggro, TheSlowTickOfTheCharacterSystemDecaysTheTable) {
    wolf->x = 1000;
    HATESYSTEM_Add(wolf, hero, 100);
    std::vector<int> values;
    for (int frame = 0; frame < 70; ++frame) {
        const int before = Hate(wolf, hero);
        CHARSYSTEM_Process();
        if (Hate(wolf, hero) != before) values.push_back(Hate(wolf, hero));
        ++g_nGlobalCoolTimeCount;
    }
    EXPECT_EQ(values, (std::vector<int>{40, 10}));  // at play frames 31 and 62
}

TEST_F(Aggro, AFullTableGivesTheEntryStampedLongestAgoToTheNewPair) {
    // 64 pairs: 32 monsters each hating the hero and an ally; two entries share the smallest tick.
    CHARACTER* ally = Make(CHAR_SIDE_PLAYER, 90, 100);
    std::vector<CHARACTER*> holders;
    for (int i = 0; i < HATESYSTEM_SIZE / 2; ++i) holders.push_back(Make(CHAR_SIDE_HOSTILE, 0, 0));
    auto Pair = [&](int i) { return std::make_pair(holders[i / 2], i % 2 == 0 ? hero : ally); };
    const uint32_t ticks[] = {9, 4, 7, 4};
    for (int i = 0; i < HATESYSTEM_SIZE; ++i) {
        g_nGlobalCoolTimeCount = i < 4 ? ticks[i] : 20 + i;
        ASSERT_TRUE(HATESYSTEM_Add(Pair(i).first, Pair(i).second, 10 + i));
    }
    ASSERT_EQ(HATESYSTEM_nCount, HATESYSTEM_SIZE);
    EXPECT_EQ(HATESYSTEM_GetOldestSlot(), 1);  // the lower index among equal ticks
    g_nGlobalCoolTimeCount = 500;
    ASSERT_TRUE(HATESYSTEM_Add(wolf, hero, 77));
    EXPECT_EQ(HATESYSTEM_nCount, HATESYSTEM_SIZE);
    EXPECT_EQ(HATESYSTEM_Find(Pair(1).first, Pair(1).second), -1);  // the oldest went
    EXPECT_EQ(HATESYSTEM_Find(Pair(3).first, Pair(3).second), 3);   // its twin stays
    // The last entry moved into the freed place; the new pair is at the end.
    EXPECT_EQ(HATESYSTEM_Find(Pair(63).first, Pair(63).second), 1);
    EXPECT_EQ(HATESYSTEM_Find(wolf, hero), HATESYSTEM_SIZE - 1);
    EXPECT_EQ(Hate(wolf, hero), 77);
}

TEST_F(Aggro, ThePlayersSideRaisesTheCombatMeterInsteadOfAnEntry) {
    CHARACTER* ally = Make(CHAR_SIDE_PLAYER, 90, 100);
    CHARACTER* villager = Make(CHAR_SIDE_NEUTRAL, 80, 100);
    EXPECT_FALSE(HATESYSTEM_Add(ally, wolf, 50));
    EXPECT_EQ(PLAYER_nHate, 1);
    EXPECT_FALSE(HATESYSTEM_Add(hero, villager, 50));  // not hostile: no gain
    EXPECT_EQ(PLAYER_nHate, 1);
    EXPECT_FALSE(HATESYSTEM_Add(hero, wolf, 50));
    EXPECT_FALSE(HATESYSTEM_Add(ally, wolf, 50));
    EXPECT_FALSE(HATESYSTEM_Add(ally, wolf, 50));
    EXPECT_EQ(PLAYER_nHate, 3);  // at most 3
    EXPECT_EQ(HATESYSTEM_nCount, 0);
    EXPECT_EQ(ally->nFlags & 4, 0);
    // The monster striking the party member makes its own entry.
    EXPECT_TRUE(HATESYSTEM_Add(wolf, ally, 8));
    EXPECT_TRUE(HATESYSTEM_Add(wolf, ally, 8));
    EXPECT_EQ(Hate(wolf, ally), 16);
    // Without an active player nobody is friendly to it: the hero keeps an entry.
    PLAYER_pActivePlayer = nullptr;
    EXPECT_TRUE(HATESYSTEM_Add(hero, wolf, 1));
    EXPECT_FALSE(HATESYSTEM_Add(nullptr, wolf, 1));
    EXPECT_FALSE(HATESYSTEM_Add(wolf, nullptr, 1));
}

TEST_F(Aggro, TheMostHatedEntrySkipsTargetsOutOfReach) {
    CHARACTER* ally = Make(CHAR_SIDE_PLAYER, 90, 100);
    CHARACTER* mage = Make(CHAR_SIDE_PLAYER, 80, 100);
    HATESYSTEM_Add(wolf, hero, 40);
    HATESYSTEM_Add(wolf, ally, 90);
    HATESYSTEM_Add(wolf, mage, 90);
    CHARACTER* other = Make(CHAR_SIDE_HOSTILE, 0, 0);
    HATESYSTEM_Add(other, hero, 500);  // another holder's entry
    EXPECT_EQ(HATESYSTEM_GetMaxHateSlot(wolf), 1);  // equal values: the lower index
    Status(ally, 6);                                // out of enemies' reach
    EXPECT_EQ(HATESYSTEM_GetMaxHateSlot(wolf), 2);
    mage->nSituation = CHAR_SITUATION_DYING;
    EXPECT_EQ(HATESYSTEM_GetMaxHateSlot(wolf), 0);
    hero->nSide = CHAR_SIDE_NEUTRAL;                // no longer hostile
    EXPECT_EQ(HATESYSTEM_GetMaxHateSlot(wolf), -1);
    EXPECT_EQ(HATESYSTEM_GetMaxHateSlot(nullptr), -1);
}

TEST_F(Aggro, RemovalsMoveTheLastEntryInAndTestItAgain) {
    CHARACTER* ally = Make(CHAR_SIDE_PLAYER, 90, 100);
    CHARACTER* bear = Make(CHAR_SIDE_HOSTILE, 0, 0);
    // Entries: 0 wolf-hero, 1 bear-ally, 2 bear-hero, 3 wolf-ally.
    HATESYSTEM_Add(wolf, hero, 1);
    HATESYSTEM_Add(bear, ally, 2);
    HATESYSTEM_Add(bear, hero, 3);
    HATESYSTEM_Add(wolf, ally, 4);
    // The hero leaves: entry 3 (wolf-ally) moves into 0 and stays; entry 2 goes.
    HATESYSTEM_RemoveCharacter(hero);
    ASSERT_EQ(HATESYSTEM_nCount, 2);
    EXPECT_EQ(HATESYSTEM_Find(wolf, ally), 0);
    EXPECT_EQ(HATESYSTEM_Find(bear, ally), 1);
    // The wolf stops fighting: the bear's entry moves in front.
    HATESYSTEM_Add(wolf, hero, 1);
    HATESYSTEM_Add(bear, hero, 1);
    HATESYSTEM_RemoveWho(wolf);
    EXPECT_EQ(HATESYSTEM_nCount, 2);
    EXPECT_EQ(HATESYSTEM_Find(bear, hero), 0);  // moved in twice: from 3 to 2, then to 0
    EXPECT_EQ(HATESYSTEM_Find(bear, ally), 1);
    EXPECT_FALSE(HATESYSTEM_RemoveSlot(2));
    EXPECT_FALSE(HATESYSTEM_RemoveSlot(-1));
    EXPECT_TRUE(HATESYSTEM_RemoveSlot(1));
    EXPECT_TRUE(HATESYSTEM_RemoveSlot(0));
    EXPECT_EQ(HATESYSTEM_nCount, 0);
    EXPECT_EQ(HATESYSTEM_pPool[0].pWho, nullptr);
}

TEST_F(Aggro, DecayRemovingAnEntryDecaysTheOneMovedIn) {
    CHARACTER* far = Make(CHAR_SIDE_HOSTILE, 900, 900);
    HATESYSTEM_Add(far, hero, 10);   // decays to -5 and goes
    HATESYSTEM_Add(wolf, hero, 50);  // within sight
    HATESYSTEM_Add(far, wolf, 20);   // moved into place 0, then decays to 0 and goes too
    HATESYSTEM_Process();
    EXPECT_EQ(HATESYSTEM_nCount, 1);
    EXPECT_EQ(Hate(wolf, hero), 50);
}

TEST_F(Aggro, AllOfAHoldersEntriesCanBeRecalculatedAndInitialisationEmptiesTheTable) {
    CHARACTER* ally = Make(CHAR_SIDE_PLAYER, 90, 100);
    HATESYSTEM_Add(wolf, hero, 100);
    HATESYSTEM_Add(wolf, ally, 300);
    CHARACTER* bear = Make(CHAR_SIDE_HOSTILE, 0, 0);
    HATESYSTEM_Add(bear, hero, 100);
    HATESYSTEM_CalculateAll(wolf, 7, 500);  // raised by 500 per mille
    EXPECT_EQ(Hate(wolf, hero), 150);
    EXPECT_EQ(Hate(wolf, ally), 450);
    EXPECT_EQ(Hate(bear, hero), 100);
    PLAYER_nHate = 2;
    HATESYSTEM_Initialize();
    EXPECT_EQ(HATESYSTEM_nCount, 0);
    EXPECT_EQ(PLAYER_nHate, 0);
    // Without a table nothing is written.
    HATESYSTEM_Reset();
    EXPECT_FALSE(HATESYSTEM_Add(wolf, hero, 1));
    HATESYSTEM_Process();
    HATESYSTEM_Initialize();
}

}  // namespace
