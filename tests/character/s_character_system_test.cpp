// The character pool: allocation order, freeing, lookups and the hero's loading.
#include "character_fixture.h"

#include <algorithm>

#include "engine/i_game.h"

namespace {

using chartest::CharacterTest;

TEST_F(CharacterTest, AllocationTakesTheLowestFreeSlotAndAFullPoolGivesNull) {
    CHARACTER* all[CHARSYSTEM_POOL_SIZE];
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        all[i] = CHARSYSTEM_Allocate();
        ASSERT_EQ(all[i], &CHARSYSTEM_pPool[i]);
        EXPECT_EQ(all[i]->nSituation, CHAR_SITUATION_ACTIVE);
    }
    EXPECT_EQ(CHARSYSTEM_Allocate(), nullptr);
    for (int slot : {57, 3}) {
        CHARSYSTEM_Free(all[slot]);
        EXPECT_EQ(all[slot]->nSituation, CHAR_SITUATION_FREE);
    }
    EXPECT_EQ(CHARSYSTEM_Allocate(), all[3]);   // the lowest free slot first
    EXPECT_EQ(CHARSYSTEM_Allocate(), all[57]);
    EXPECT_EQ(CHARSYSTEM_Allocate(), nullptr);
}

TEST_F(CharacterTest, AllocationGivesAFreshRecordAndFreeingReturnsItsLists) {
    CHARACTER* ch = CHARSYSTEM_Allocate();
    ch->x = 5;
    ch->nLevel = 30;
    ch->nSide = CHAR_SIDE_HOSTILE;
    CHARSTATE* node = CHARSTATEPOOL_Allocate();
    CHARSTATELIST_AddHead(&ch->pStateList, node);
    CHARSYSTEM_Free(ch);
    EXPECT_EQ(ch->pStateList, nullptr);
    EXPECT_EQ(CHARSTATEPOOL_pListPool, node);  // the status node went back to the pool
    CHARSYSTEM_Free(ch);                       // a free record is left alone
    ch = CHARSYSTEM_Allocate();
    EXPECT_EQ(ch->x, 2048);
    EXPECT_EQ(ch->nLevel, 1);
    EXPECT_EQ(ch->nSide, CHAR_SIDE_NEUTRAL);
    CHARSYSTEM_Free(nullptr);
}

TEST_F(CharacterTest, WithoutAPoolNothingIsAllocatedOrFound) {
    CHARSYSTEM_pPool = nullptr;
    EXPECT_EQ(CHARSYSTEM_Allocate(), nullptr);
    EXPECT_EQ(CHARSYSTEM_Find(1, 1), nullptr);
    EXPECT_EQ(CHARSYSTEM_FindByLocation(0, 0), nullptr);
    CHARSYSTEM_Initialize();
    CHARSYSTEM_ClearAll();
}

TEST_F(CharacterTest, ClearAllDestroysUsedRecordsAndKeepsTheirSituations) {
    CHARACTER* a = CHARSYSTEM_Allocate();
    CHARACTER* b = CHARSYSTEM_Allocate();
    CHAR_SetSituation(b, CHAR_SITUATION_PARKED);
    CHARSTATELIST_AddHead(&b->pStateList, CHARSTATEPOOL_Allocate());
    host::trace_take();
    CHARSYSTEM_ClearAll();
    EXPECT_EQ(a->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(b->nSituation, CHAR_SITUATION_PARKED);
    EXPECT_EQ(b->pStateList, nullptr);
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ACTPOOL_FreeList"), 2);  // the two used records only
    CHARSYSTEM_Initialize();
    EXPECT_EQ(b->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(CHARSYSTEM_Allocate(), a);
}

TEST_F(CharacterTest, FindByKindAndIdPositionAndMercenarySlot) {
    CHARACTER* npc = CHARSYSTEM_Produce(CHAR_KIND_NPC, 2);
    CHARACTER* wolf1 = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2);
    CHARACTER* wolf2 = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2);
    wolf1->x = 40;
    wolf1->y = 56;
    wolf2->nMercenarySlot = 5;
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, 2), npc);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, 2), wolf1);  // pool order
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, 3), nullptr);
    EXPECT_EQ(CHARSYSTEM_FindByLocation(40, 56), wolf1);
    EXPECT_EQ(CHARSYSTEM_FindByLocation(40, 57), nullptr);
    EXPECT_EQ(CHARSYSTEM_FindAsMercenarySlot(5), wolf2);
    CHARSYSTEM_Free(wolf1);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, 2), wolf2);  // free records are not found
    EXPECT_EQ(CHARSYSTEM_FindByLocation(40, 56), nullptr);
}

TEST_F(CharacterTest, TheHeroIsFoundByItsSlotOrLoadedFromTheActiveSave) {
    GAMEINFO_nActiveSlot = 2;
    CHARSYSTEM_nHeroMercenarySlot = 0;
    CHARSYSTEM_Produce(CHAR_KIND_NPC, 1);
    CHARACTER* hero = CHARSYSTEM_Find(CHAR_KIND_HERO, 0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero, &CHARSYSTEM_pPool[1]);  // a new record
    EXPECT_EQ(hero->nMercenarySlot, 0);
    std::vector<host::TraceEntry> calls = host::trace_take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().name, "SAVE_LoadCharacterEx");
    EXPECT_EQ(calls.back().a, 2);
    EXPECT_EQ(calls.back().b, 0);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 7), hero);  // outside events any id is the hero
    EXPECT_TRUE(host::trace_take().empty());             // found in the pool, nothing loaded
    GAMEINFO_nActiveSlot = 0;
}

TEST_F(CharacterTest, InTheEventSubStateIdsOneAndTwoAreTheMainAndActivePlayers) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    hero->nMercenarySlot = 0;
    CHARACTER* mercenary = CHARSYSTEM_Produce(CHAR_KIND_HERO, 3);
    PLAYER_pMainPlayer = hero;
    PLAYER_pActivePlayer = mercenary;
    GAMESTATE_nState = 13;
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 1), hero);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 2), mercenary);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 0), hero);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 3), nullptr);  // other ids look for a data id
    PLAYER_pActivePlayer = nullptr;
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 2), nullptr);
    GAMESTATE_nState = 0;
}

}  // namespace
