// Map changes: the way back, the swap of maps, the party on one tile, what the change clears, a
// map that cannot be loaded, and the arrivals on the portal dungeon and the boss and treasure maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "engine/i_gameloader.h"
#include "engine/i_inputqueue.h"
#include "engine/m_state.h"
#include "map_fixture.h"
#include "support/list_builder.h"
#include "world/s_gen.h"
#include "world/s_mapview.h"
#include "world/s_player.h"

namespace {

using maptest::MapTest;
using testsupport::Bytes;
using testsupport::MapRecord;

constexpr int kInCombat = 0x04;  // the character's fighting flag

class MapChange : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_TRUE(HATESYSTEM_Create());
        GOBJSYSTEM_Create();
        EFFECTSYSTEM_Create();
        ACTTRANSSYSTEM_Create();
        INPUTQUEUE_Create(300, 20);
        MapRecord open(30, 30);
        std::vector<Bytes> records(221);
        records[0] = records[1] = records[214] = records[219] = records[220] = open.Build();
        PutMaps(records);
        MAP_Load(0);
        ASSERT_EQ(MAP_nID, 0);
        hero = testsupport::MakePoolCharacter(CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, 1);
        ASSERT_NE(hero, nullptr);
        // Party members hold roster slots, so the map's unloading keeps them.
        MERCENARYSYSTEM_nSlotCount = 16;
        hero->nMercenarySlot = 0;
        PLAYER_pActivePlayer = hero;
        PARTY_pChar[0] = hero;
        Put(hero, 10, 10, 2);
    }
    void TearDown() override {
        for (CHARACTER*& member : PARTY_pChar) member = nullptr;
        PLAYER_pActivePlayer = nullptr;
        LINKEDLIST_reset(&g_lnkInputQueue, nullptr, nullptr);
        MapTest::TearDown();
    }
    static void Put(CHARACTER* ch, int tx, int ty, int facing) {
        ch->x = static_cast<int16_t>(tx * 16 + 8);
        ch->y = static_cast<int16_t>(ty * 16 + 8);
        ch->nDir = static_cast<int8_t>(facing);
    }
    CHARACTER* Member(int place, int situation) {
        CHARACTER* ch = testsupport::MakePoolCharacter(CHAR_KIND_HERO, 0, CHAR_SIDE_PLAYER, 1);
        ch->nMercenarySlot = static_cast<int8_t>(place);
        ch->nSituation = static_cast<uint8_t>(situation);
        ch->nFlags = static_cast<uint8_t>(ch->nFlags | kInCombat);
        PARTY_pChar[place] = ch;
        Put(ch, 3, 3, 1);
        return ch;
    }
    void QueueTouch() {
        auto* e = static_cast<INPUTEVENT*>(MEM_Malloc(sizeof(INPUTEVENT)));
        auto* item = static_cast<LINKEDLISTITEM*>(MEM_Malloc(sizeof(LINKEDLISTITEM)));
        ASSERT_NE(e, nullptr);
        ASSERT_NE(item, nullptr);
        *e = INPUTEVENT{};
        e->nEvent = 23;
        testsupport::AppendItem(&g_lnkInputQueue, item, e);
    }
    // The spawn points added from the given one on: kind, monster, tile x, tile y, delay of each.
    static std::vector<long> Spawned(int32_t from) {
        std::vector<long> out;
        for (int32_t i = from; i < GENSYSTEM_nCount; ++i) {
            const GEN& g = GENSYSTEM_pData[i];
            for (long v : {g.nFlags & 0x0F, static_cast<int>(g.nID), static_cast<int>(g.nTileX), static_cast<int>(g.nTileY),
                           static_cast<int>(g.nDelay)}) {
                out.push_back(v);
            }
        }
        return out;
    }
    CHARACTER* hero = nullptr;
};

TEST_F(MapChange, TheWayBackIsTwoTilesBehindThePlayerFacingAway) {
    struct Case {
        int facing;
        MAPPREVLINK back;
    } cases[] = {
        {2, {0, 10, 12, 0}},  // up: back is down
        {0, {0, 10, 8, 2}},
        {1, {0, 12, 10, 3}},
        {3, {0, 8, 10, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        MAP_Load(0);
        Put(hero, 10, 10, c.facing);
        MAPSYSTEM_ChangeMap(1, 3, 4, 1);
        EXPECT_EQ(MAP_nID, 1);
        const MAPPREVLINK& b = MAPPREVLINK_Info;
        EXPECT_EQ((std::vector<int>{b.nMap, b.nTileX, b.nTileY, b.nFacing}),
                  (std::vector<int>{c.back.nMap, c.back.nTileX, c.back.nTileY, c.back.nFacing}));
        EXPECT_EQ(hero->x, 3 * 16 + 8);
        EXPECT_EQ(hero->y, 4 * 16 + 8);
        EXPECT_EQ(hero->nDir, 1);
    }
}

TEST_F(MapChange, TheActivePartyArrivesOnOneTileOutOfCombatAndTheAggroIsForgotten) {
    CHARACTER* archer = Member(1, CHAR_SITUATION_ACTIVE);
    CHARACTER* fallen = Member(2, CHAR_SITUATION_DEAD_MEMBER);
    hero->nFlags = static_cast<uint8_t>(hero->nFlags | kInCombat);
    CHARACTER* wolf = testsupport::MakePoolCharacter(CHAR_KIND_MONSTER, 1, CHAR_SIDE_HOSTILE, 1);
    ASSERT_NE(wolf, nullptr);
    HATESYSTEM_Add(wolf, hero, 50);
    ASSERT_GT(HATESYSTEM_nCount, 0);
    MAPSYSTEM_ChangeMap(1, 6, 7, 3);
    for (const CHARACTER* ch : {hero, archer}) {
        EXPECT_EQ(ch->x, 6 * 16 + 8);
        EXPECT_EQ(ch->y, 7 * 16 + 8);
        EXPECT_EQ(ch->nDir, 3);
        EXPECT_EQ(ch->nFlags & kInCombat, 0);
    }
    // A member who is not standing in the party stays where it was.
    EXPECT_EQ(fallen->x, 3 * 16 + 8);
    EXPECT_EQ(fallen->nFlags & kInCombat, kInCombat);
    EXPECT_EQ(HATESYSTEM_nCount, 0);
    EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(hero->x));  // the view follows the player, inside the map
}

TEST_F(MapChange, AChangeOnTheSameMapRepositionsWithoutReloading) {
    MAP_nBaseInfo[5][5] = static_cast<uint8_t>(MAP_nBaseInfo[5][5] | MAP_CELL_WATER);  // a reload would drop it
    MAPSYSTEM_ChangeMap(0, 12, 13, 0);
    EXPECT_EQ(MAP_nID, 0);
    EXPECT_NE(MAP_nBaseInfo[5][5] & MAP_CELL_WATER, 0);
    EXPECT_EQ(hero->x, 12 * 16 + 8);
    EXPECT_EQ(hero->y, 13 * 16 + 8);
    EXPECT_EQ(MAPPREVLINK_Info.nMap, 0);
}

// Instant effects, ripples, travelling effects and a queued touch are all of the old scene, on a change
// to another map and on one within the same map alike.
TEST_F(MapChange, TheOldScenesEffectsRipplesAndQueuedInputAreCleared) {
    for (int map : {1, 1}) {  // to the field, then within it
        SCOPED_TRACE(map);
        GOBJ* ripple = GOBJPOOL_Allocate();
        ASSERT_NE(ripple, nullptr);
        GOBJLIST_AddHead(&GOBJPOOL_pListUsed, ripple);
        INSTANTEFFECT* flash = INSTANTEFFECT_Create(0, 0, 100, 0, 0, 0, 10, hero->x, hero->y);
        ASSERT_NE(flash, nullptr);
        ASSERT_TRUE(INSTANTEFFECT_AddTail(flash));
        ASSERT_GE(ACTTRANSSYSTEM_Allocate(), 0);  // an arrow in flight
        QueueTouch();
        ASSERT_EQ(INPUTQUEUE_GetSize(), 1u);
        MAPSYSTEM_ChangeMap(static_cast<uint32_t>(map), 4, 4, 0);
        EXPECT_EQ(GOBJPOOL_pListUsed, nullptr);
        EXPECT_TRUE(INSTANTEFFECT_IsEmpty());
        EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);
        EXPECT_EQ(INPUTQUEUE_GetSize(), 0u);
    }
}

TEST_F(MapChange, AMapThatCannotBeLoadedStopsOnTheErrorScreenWithoutPlacingTheParty) {
    STATE_nState = STATE_GAME;
    testing::internal::CaptureStderr();
    MAPSYSTEM_ChangeMap(5, 4, 4, 0);  // an empty record
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "velmar: map.dat: map 5 could not be loaded\n");
    EXPECT_EQ(MAP_nID, -1);
    EXPECT_EQ(STATE_nState, STATE_INIT);
    EXPECT_EQ(hero->x, 10 * 16 + 8);
}

TEST_F(MapChange, ThePortalDungeonPlacesThePlayerAndItsExitWhateverTileTheChangeNamed) {
    gPortalType = 100;
    gPortalPrevMapID = 7;
    MAPSYSTEM_ChangeMap(214, 10, 36, 0);
    const CHARACTER* exit = MAP_InitDungeonPortal();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->nKind, CHAR_KIND_NPC);
    EXPECT_EQ(exit->nDataID, 525);
    EXPECT_EQ(exit->x, 128);
    EXPECT_EQ(exit->y, 576);
    EXPECT_EQ(hero->x, 160);
    EXPECT_EQ(hero->y, 576);
    EXPECT_EQ(hero->nDir, 3);
}

TEST_F(MapChange, BossAndTreasureMapsPlaceThePartyByTheirOrigin) {
    CHARACTER* archer = Member(1, CHAR_SITUATION_ACTIVE);
    struct Case {
        int map, type, origin;
        int x, y;   // the player's pixel
        int exitNpc;
        std::vector<long> spawned;  // kind, monster, tile x, tile y, delay of each spawn point
    } cases[] = {
        {220, 101, 80, 9 * 16, 18 * 16, 526, {}},
        {219, 102, 94, 11 * 16, 22 * 16, 527,
         {1, 485, 8, 17, 2, 1, 485, 11, 18, 2, 1, 485, 13, 20, 2, 1, 485, 18, 16, 2,
          1, 485, 13, 17, 2, 1, 485, 16, 16, 2, 1, 485, 18, 9, 2, 1, 485, 11, 9, 2}},
    };
    Monster(485, 0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        gPortalType = c.type;
        gPortalPrevMapID = c.origin;
        MAPSYSTEM_ChangeMap(static_cast<uint32_t>(c.map), 0, 0, 0);
        ASSERT_EQ(MAP_nID, c.map);
        const int32_t points = GENSYSTEM_nCount;
        MAP_InitBossTreasurePortal();
        EXPECT_EQ(Spawned(points), c.spawned);
        EXPECT_EQ(hero->x, c.x);
        EXPECT_EQ(hero->y, c.y);
        EXPECT_EQ(hero->nDir, 3);
        const CHARACTER* exit = CHARSYSTEM_Find(CHAR_KIND_NPC, c.exitNpc);
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->x, c.x - 32);
        EXPECT_EQ(exit->y, c.y);
        // The others stand on the centre of the player's tile.
        EXPECT_EQ(archer->x, c.x + 8);
        EXPECT_EQ(archer->y, c.y + 8);
        EXPECT_EQ(archer->nDir, 3);
    }
}

// A boss or treasure map reached from a map outside the portal table (a resumed game, an event's
// change) has no arrival tile and no treasure monster: the party stays where the change put it,
// and no exit or spawn point is made from an index of -1.
TEST_F(MapChange, ABossMapFromAnOriginOutsideThePortalTableLeavesThePartyWhereTheChangePutIt) {
    for (int type : {101, 102}) {
        SCOPED_TRACE(type);
        gPortalType = type;
        gPortalPrevMapID = 1;
        MAPSYSTEM_ChangeMap(220, 5, 6, 0);
        ASSERT_EQ(MAP_nID, 220);
        const int32_t points = GENSYSTEM_nCount;
        MAP_InitBossTreasurePortal();
        EXPECT_TRUE(Spawned(points).empty());
        EXPECT_EQ(hero->x, 5 * 16 + 8);
        EXPECT_EQ(hero->y, 6 * 16 + 8);
        EXPECT_EQ(hero->nDir, 0);
        EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, 526), nullptr);
        EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, 527), nullptr);
    }
}

}  // namespace
