// The placement table over the sample tables: one record per character, removal by moving the
// last record, the limit of 255 records, and what a map's loading makes of its placements.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_location.h"
#include "character/s_character_system.h"
#include "character_fixture.h"
#include "support/event_tables.h"
#include "support/pool_characters.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_map.h"

namespace s_character_location_test {

namespace {

// Sample rows: the elder (NPC 1), the slime (monster 1, rank 0, respawn delay 3) and the boss
// (monster 3, rank 2).
constexpr int kElder = 1, kSlime = 1, kSlimeDelay = 20, kBoss = 3;
constexpr int kMap = 10, kOtherMap = 11;
constexpr int kGesture = 4;

// Fields in the order CHARLOCSYSTEM_Add takes them, so that one brace list can be both added and
// compared. Going by the load tests, kind 2 is found as an NPC and kind 1 as a monster.
struct Loc {
    int kind, id, map, tx, ty, act;
};

class CharLocTest : public chartest::CharacterTest {
protected:
    // The pool must exist before any Add, since without it every call fails. Emptying the spawn
    // points lets GENSYSTEM_nCount count only what a load makes. Setting MAP_nID to kMap makes
    // kMap the loaded map, so kOtherMap records are left alone by a load.
    void SetUp() override {
        chartest::CharacterTest::SetUp();
        CHARLOCSYSTEM_Create();
        ASSERT_NE(CHARLOCSYSTEM_pPool, nullptr);
        GENSYSTEM_Initialize();
        MAP_nID = kMap;
    }
    // Undoes SetUp in reverse order, so no placement, spawn point or map id leaks into the next
    // test.
    void TearDown() override {
        MAP_nID = -1;
        GENSYSTEM_Initialize();
        CHARLOCSYSTEM_Reset();
        chartest::CharacterTest::TearDown();
    }
    // Reads the pool slot directly, even past CHARLOCSYSTEM_nCount, so tests can check that freed
    // slots were zeroed.
    static Loc At(int index) {
        const CHARLOC& r = CHARLOCSYSTEM_pPool[index];
        return {r.nKind, r.nID, r.nMapID, r.nTileX, r.nTileY, r.nActID};
    }
    static void ExpectLoc(int index, const Loc& want) {
        SCOPED_TRACE(index);
        const Loc got = At(index);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.map, want.map);
        EXPECT_EQ(got.tx, want.tx);
        EXPECT_EQ(got.ty, want.ty);
        EXPECT_EQ(got.act, want.act);
    }
    // Spreads a Loc over the six arguments and returns the table's accept or refuse result
    // unchanged.
    static bool Add(const Loc& l) { return CHARLOCSYSTEM_Add(l.kind, l.id, l.map, l.tx, l.ty, l.act); }
};

TEST_F(CharLocTest, ASecondPlacementOfTheSameCharacterMovesIt) {
    ASSERT_TRUE(Add({2, 7, kMap, 5, 6, 0}));
    ASSERT_TRUE(Add({2, 7, kOtherMap, 1, 1, 0}));
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 1);
    ExpectLoc(0, {2, 7, kOtherMap, 1, 1, 0});
    // The same data id of another kind is another character.
    ASSERT_TRUE(Add({1, 7, kMap, 2, 2, 0}));
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 2);
    // Find matches on kind and id together, and returns the record's index or -1.
    EXPECT_EQ(CHARLOCSYSTEM_Find(2, 7), 0);
    EXPECT_EQ(CHARLOCSYSTEM_Find(1, 7), 1);
    EXPECT_EQ(CHARLOCSYSTEM_Find(0, 7), -1);
}

TEST_F(CharLocTest, RemovingMovesTheLastRecordIntoTheFreedIndex) {
    const Loc a{2, 1, kMap, 1, 1, 0}, b{2, 2, kMap, 2, 2, 0}, c{1, 3, kOtherMap, 3, 3, 4};
    for (const Loc& l : {a, b, c}) ASSERT_TRUE(Add(l));
    // Before the removal: a at 0, b at 1, c at 2. Removing 0 copies c, the last record, into 0 and
    // zeroes slot 2, so b keeps index 1.
    ASSERT_TRUE(CHARLOCSYSTEM_RemoveSlot(0));
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 2);
    ExpectLoc(0, c);
    ExpectLoc(1, b);
    ExpectLoc(2, {0, 0, 0, 0, 0, 0});  // the old last record is cleared
    EXPECT_EQ(CHARLOCSYSTEM_Find(2, 1), -1);
    // Removing the last record moves nothing.
    ASSERT_TRUE(CHARLOCSYSTEM_RemoveSlot(1));
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 1);
    ExpectLoc(0, c);
    // Indices outside the records in use change nothing: a failed look-up among them.
    for (int index : {-1, 1, 2, 255, 256}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(CHARLOCSYSTEM_RemoveSlot(index));
        EXPECT_EQ(CHARLOCSYSTEM_nCount, 1);
    }
    ASSERT_TRUE(CHARLOCSYSTEM_RemoveSlot(0));
    EXPECT_FALSE(CHARLOCSYSTEM_RemoveSlot(0));  // empty
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 0);
}

TEST_F(CharLocTest, The256thPlacementIsRefusedAndAnExistingOneIsStillUpdated) {
    // Ids 0 to 254 fill all CHARLOCSYSTEM_LIMIT records, each in its own index, so id n sits at
    // index n.
    for (int id = 0; id < CHARLOCSYSTEM_LIMIT; ++id) ASSERT_TRUE(Add({2, id, kMap, 1, 1, 0})) << id;
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 255);
    EXPECT_EQ(CHARLOCSYSTEM_AllocateSlot(), -1);
    EXPECT_FALSE(Add({2, 255, kMap, 1, 1, 0}));
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 255);
    EXPECT_EQ(CHARLOCSYSTEM_Find(2, 255), -1);
    ExpectLoc(255, {0, 0, 0, 0, 0, 0});
    // At a full table a character already held is still moved in place: id 100 stays at index 100
    // and the count stays 255.
    EXPECT_TRUE(Add({2, 100, kOtherMap, 9, 8, 5}));
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 255);
    ExpectLoc(100, {2, 100, kOtherMap, 9, 8, 5});
    // A freed record takes a new one again.
    ASSERT_TRUE(CHARLOCSYSTEM_RemoveSlot(0));
    // Removing index 0 moves id 254 there, leaving 254 records. The new record then takes index
    // 254.
    EXPECT_TRUE(Add({2, 255, kMap, 1, 1, 0}));
    EXPECT_EQ(CHARLOCSYSTEM_Find(2, 255), 254);
}

TEST_F(CharLocTest, ValuesThatDoNotFitTheirFieldsAreRefused) {
    ASSERT_TRUE(Add({2, 7, kMap, 5, 6, 0}));
    // Each value is one past what the field accepts (256 for tiles and act, 65536 for id and map),
    // below zero, or kind 3. A refusal must leave the existing record and the count as they were.
    const Loc bad[] = {{3, 1, kMap, 1, 1, 0},     {-1, 1, kMap, 1, 1, 0}, {2, -1, kMap, 1, 1, 0},
                       {2, 65536, kMap, 1, 1, 0}, {2, 7, 65536, 1, 1, 0}, {2, 7, -1, 1, 1, 0},
                       {2, 7, kMap, 256, 1, 0},   {2, 7, kMap, 1, -1, 0}, {2, 7, kMap, 1, 1, 256}};
    for (const Loc& l : bad) {
        SCOPED_TRACE(testing::Message() << l.kind << " " << l.id << " " << l.map << " " << l.tx << " " << l.ty
                                        << " " << l.act);
        EXPECT_FALSE(Add(l));
        EXPECT_EQ(CHARLOCSYSTEM_nCount, 1);
        ExpectLoc(0, {2, 7, kMap, 5, 6, 0});
    }
    // 65536 would be cut to 0 and name character 0.
    EXPECT_EQ(CHARLOCSYSTEM_Find(2, 0), -1);
}

TEST_F(CharLocTest, WithoutTheTableNothingIsHeld) {
    // Reset drops the table itself. From then on Add, Find, AllocateSlot and RemoveSlot all fail,
    // and Load produces no character.
    CHARLOCSYSTEM_Reset();
    EXPECT_FALSE(Add({2, 7, kMap, 5, 6, 0}));
    EXPECT_EQ(CHARLOCSYSTEM_Find(2, 7), -1);
    EXPECT_EQ(CHARLOCSYSTEM_AllocateSlot(), -1);
    EXPECT_FALSE(CHARLOCSYSTEM_RemoveSlot(0));
    CHARLOCSYSTEM_Load();
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, 7), nullptr);
}

TEST_F(CharLocTest, ANewGameForgetsEveryPlacement) {
    ASSERT_TRUE(Add({2, 7, kMap, 5, 6, 0}));
    ASSERT_TRUE(Add({1, 7, kMap, 5, 6, 0}));
    // Initialize empties the records but keeps the table, unlike Reset in the test above.
    CHARLOCSYSTEM_Initialize();
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 0);
    EXPECT_EQ(CHARLOCSYSTEM_Find(2, 7), -1);
    ExpectLoc(0, {0, 0, 0, 0, 0, 0});
}

TEST_F(CharLocTest, AnNPCPlacedOnTheLoadedMapStandsAtItsTileCentreFacingDownInItsAct) {
    // The elder already exists away from its placement, with nDir 2. The load must reuse this same
    // character rather than produce a second one.
    CHARACTER* elder = CHARSYSTEM_Produce(CHAR_KIND_NPC, kElder);  // the map's own, elsewhere
    ASSERT_NE(elder, nullptr);
    elder->x = 300;
    elder->y = 40;
    elder->nDir = 2;
    ASSERT_TRUE(Add({2, kElder, kMap, 5, 6, kGesture}));
    ASSERT_TRUE(Add({2, 2, kOtherMap, 3, 3, 0}));  // recorded on another map
    CHARLOCSYSTEM_Load();
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, kElder), elder);
    // Tile to pixel centre: 5 * 16 + 8 = 88 and 6 * 16 + 8 = 104.
    EXPECT_EQ(elder->x, 5 * 16 + 8);
    EXPECT_EQ(elder->y, 6 * 16 + 8);
    EXPECT_EQ(elder->nDir, 0);
    ASSERT_NE(elder->pAction, nullptr);
    EXPECT_EQ(elder->pAction->nID, kGesture);
    EXPECT_EQ(elder->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(elder->nSide, CHAR_SIDE_NEUTRAL);
    // NPC 2 was recorded on kOtherMap, so loading kMap does not produce it.
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, 2), nullptr);
    // Loading keeps the placements.
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 2);
}

TEST_F(CharLocTest, AnNPCNotYetOnTheMapIsMadeThere) {
    // Precondition: no elder yet, so the load itself must produce it at tile (2, 3), which is
    // pixels (40, 56).
    ASSERT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, kElder), nullptr);
    ASSERT_TRUE(Add({2, kElder, kMap, 2, 3, 0}));
    CHARLOCSYSTEM_Load();
    CHARACTER* elder = CHARSYSTEM_Find(CHAR_KIND_NPC, kElder);
    ASSERT_NE(elder, nullptr);
    EXPECT_EQ(elder->x, 2 * 16 + 8);
    EXPECT_EQ(elder->y, 3 * 16 + 8);
}

TEST_F(CharLocTest, AMonsterOfRankZeroBecomesASpawnPointAndABossIsPlacedItself) {
    ASSERT_TRUE(Add({1, kSlime, kMap, 7, 9, 0}));
    ASSERT_TRUE(Add({1, kBoss, kMap, 4, 2, 0}));
    host::trace_take();
    CHARLOCSYSTEM_Load();
    // The slime waits for its spawn point at its tile, with the monster's respawn delay.
    ASSERT_EQ(GENSYSTEM_nCount, 1);
    const GEN* gen = GENSYSTEM_GetSlot(0);
    // Only the low four bits of nFlags are compared. The upper bits are not checked here.
    EXPECT_EQ(gen->nFlags & 0x0F, 1);
    EXPECT_EQ(gen->nID, kSlime);
    EXPECT_EQ(gen->nTileX, 7);
    EXPECT_EQ(gen->nTileY, 9);
    // The delay comes from the monster's own row (kSlimeDelay = 20), not from the placement
    // record.
    EXPECT_EQ(gen->nDelay, kSlimeDelay);
    // The boss stands on its tile, hostile.
    CHARACTER* boss = CHARSYSTEM_Find(CHAR_KIND_MONSTER, kBoss);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->x, 4 * 16 + 8);
    EXPECT_EQ(boss->y, 2 * 16 + 8);
    EXPECT_EQ(boss->nSide, CHAR_SIDE_HOSTILE);
    // nOrigin tells a character made by a placement (2) from one made by a spawn point.
    EXPECT_EQ(boss->nOrigin, 2);  // made by the placement, not by a spawn point
}

TEST_F(CharLocTest, AMonsterWithoutARowIsNotPlaced) {
    // 60000 fits the id field, so Add accepts it. With no monster row for that id, the load makes
    // neither a spawn point nor a character.
    ASSERT_TRUE(Add({1, 60000, kMap, 7, 9, 0}));
    host::trace_take();
    CHARLOCSYSTEM_Load();
    EXPECT_EQ(GENSYSTEM_nCount, 0);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, 60000), nullptr);
}

TEST_F(CharLocTest, AfterEvent395TheWanderingNPC60IsNeverPlacedAgain) {
    testsupport::EventTables events;
    // Adds event records 0 to 395 so that event 395 exists and its state can be set.
    for (int i = 0; i <= 395; ++i) events.Add(0, {}, {});
    events.Install();
    ASSERT_TRUE(Add({2, 60, kMap, 1, 1, 0}));
    ASSERT_TRUE(Add({2, kElder, kMap, 2, 2, 0}));
    CHARLOCSYSTEM_Load();
    // While event 395 is not done, the load keeps NPC 60's record at index 0.
    EXPECT_EQ(CHARLOCSYSTEM_Find(2, 60), 0);  // not done yet: kept
    EVTSYSTEM_SetEventState(395, 1);
    CHARLOCSYSTEM_Load();
    // Once event 395 is done, the load removes NPC 60's record. The elder's record, the last one,
    // moves into index 0 and the count falls from 2 to 1, while the elder is still produced.
    EXPECT_EQ(CHARLOCSYSTEM_Find(2, 60), -1);
    EXPECT_EQ(CHARLOCSYSTEM_nCount, 1);
    EXPECT_EQ(CHARLOCSYSTEM_Find(2, kElder), 0);
    EXPECT_NE(CHARSYSTEM_Find(CHAR_KIND_NPC, kElder), nullptr);
}

}  // namespace

}  // namespace s_character_location_test
