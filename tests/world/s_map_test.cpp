// Loading maps from map.dat: cells, layers, entries, links and their areas, quest markers, the
// random extras, portal maps, music, save notices and the refusals of bad files and records.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "engine/gamedata_fixture.h"
#include "map_fixture.h"
#include "frontend/s_save.h"
#include "support/sound_fixture.h"
#include "world/s_item.h"
#include "world/s_mapitem.h"

namespace {

using maptest::MapTest;
using testsupport::Bytes;
using testsupport::MapRecord;
using testsupport::LinkValue;

TEST_F(MapTest, CellsKeepTheirFlagsAndTakeTheWaterFlagAndTheTileList) {
    struct Case {
        uint32_t tile, flags;
        bool water;
        uint32_t loaded;
    } cases[] = {
        {14, 0, true, 14},    {15, 8, false, 15},   {16, 0, true, 16},   {0, 1, true, 0},      {27, 0, true, 27},
        {28, 0, false, 28},   {155, 0, false, 155}, {156, 0, true, 156}, {157, 15, true, 157}, {158, 0, false, 158},
        {172, 0, false, 172}, {173, 0, true, 173},  {180, 0, true, 180}, {181, 0, false, 181}, {1458, 0, false, 1458},
        {1459, 0, false, 0},  {4095, 8, false, 0},
    };
    const int n = static_cast<int>(std::size(cases));
    MapRecord r(n, 2, 15);
    for (int x = 0; x < n; ++x) r.Cell(x, 1, cases[x].tile, cases[x].flags);
    PutMap(0, r.Build());
    MAP_Load(0);
    ASSERT_EQ(MAP_nID, 0);
    EXPECT_EQ(MAP_nW, static_cast<uint32_t>(n));
    EXPECT_EQ(MAP_nH, 2u);
    for (int x = 0; x < n; ++x) {
        SCOPED_TRACE(cases[x].tile);
        EXPECT_EQ((MAP_nBaseInfo[1][x] & MAP_CELL_WATER) != 0, cases[x].water);
        EXPECT_EQ(MAP_nBaseInfo[1][x] & 15, cases[x].flags);
        EXPECT_EQ(TileAt(x, 1), cases[x].loaded);
    }
    // Distinct ids in order of first use: the grass of row 0 first; 1459 and 4095 share tile 0's entry.
    EXPECT_EQ(MAP_nTileID[0], 15u);
    EXPECT_EQ(MAP_nTileID[1], 14u);
    EXPECT_EQ(MAP_nTileCount, static_cast<uint32_t>(n - 2));
    EXPECT_EQ(MAP_nBaseTile[1][n - 1], MAP_nBaseTile[1][3]);
}

TEST_F(MapTest, LayerShadowAndTopTilesGoToTheirArraysAndAFifthLayerTileIsDropped) {
    MapRecord r(4, 3);
    r.Group(0);
    for (uint32_t t = 100; t < 105; ++t) r.Entry(0, 2, 1, t);
    r.Group(1).Entry(0, 0, 0, 110);
    r.Group(2).Entry(0, 1, 0, 111);
    r.Group(3).Entry(0, 3, 2, 112);
    r.Group(5).Entry(0, 0, 2, 113);  // a layer index without an array: only listed
    PutMap(0, r.Build());
    MAP_Load(0);
    ASSERT_EQ(MAP_nID, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(MAP_nTileID[MAP_nLayerTile[1][2][i]], 100u + i);
    EXPECT_EQ(MAP_nTileID[MAP_nShadowTile1[0][0]], 110u);
    EXPECT_EQ(MAP_nTileID[MAP_nShadowTile2[0][1]], 111u);
    EXPECT_EQ(MAP_nTileID[MAP_nTopTile[2][3]], 112u);
    EXPECT_EQ(MAP_nLayerTile[0][0][0], MAP_NO_TILE);
    EXPECT_EQ(MAP_nTopTile[0][0], MAP_NO_TILE);
    EXPECT_EQ(MAP_bShadowTile1 + MAP_bShadowTile2 + MAP_bTopTile, 3);
    // The base tile, then the layer tiles in order; the dropped fifth still joins the list.
    ASSERT_EQ(MAP_nTileCount, 10u);
    EXPECT_EQ(MAP_nTileID[5], 104u);
    EXPECT_EQ(MAP_nTileID[9], 113u);

    // A map without those layers clears them and their flags.
    PutMap(0, MapRecord(2, 2).Build());
    MAP_DestroyFromHeap();
    MAP_Load(0);
    EXPECT_EQ(MAP_nLayerTile[1][2][0], MAP_NO_TILE);
    EXPECT_EQ(MAP_bShadowTile1 + MAP_bShadowTile2 + MAP_bTopTile, 0);
    EXPECT_EQ(MAP_AddLayerTile(MAP_NO_TILE, 0, 0, 0), 0);
}

TEST_F(MapTest, EntriesPlaceNPCsSpawnPointsFeaturesWeatherAndPlaces) {
    MapRecord r(20, 20);
    r.Features(3, {1, 0, 2, 0});
    r.Group(0).Entry(1, 3, 4, 7).Entry(1, 5, 5, 160).Entry(1, 6, 6, 74).Entry(1, 7, 7, 116).Entry(2, 8, 9, 12)
        .Entry(3, 1, 1, 55).Entry(5, 7, 8, 2);
    r.Group(2).Entry(4, 10, 11, 0x805).Entry(4, 12, 13, 6);
    r.Group(0).Entry(4, 2, 2, 9);
    PutMap(0, r.Build());
    MAP_Load(0);
    ASSERT_EQ(MAP_nID, 0);
    host::trace_take();

    const auto produced = Produced(CHAR_KIND_NPC);
    ASSERT_EQ(produced.size(), 1u);  // NPC 7 only: boxes and wells are places, 116 is ignored
    EXPECT_EQ(produced[0].a, CHAR_KIND_NPC);
    EXPECT_EQ(produced[0].b, 7);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, 7), &CHARSYSTEM_pPool[0]);
    EXPECT_EQ(CHARSYSTEM_pPool[0].x, 3 * 16 + 8);
    EXPECT_EQ(CHARSYSTEM_pPool[0].y, 4 * 16 + 8);
    EXPECT_EQ(MAP_nBoxLocationCount, 1);
    EXPECT_EQ(MAP_nBoxLocationX[0], 5);
    EXPECT_EQ(MAP_nWellLocationCount, 1);
    EXPECT_EQ(MAP_nWellLocationY[0], 6);

    ASSERT_EQ(GENSYSTEM_nCount, 1);
    const GEN& spawn = GENSYSTEM_pData[0];
    EXPECT_EQ(spawn.nFlags, 0x81);  // used, a monster point, nothing produced yet
    EXPECT_EQ(spawn.nID, 12);
    EXPECT_EQ(spawn.nTileX, 8);
    EXPECT_EQ(spawn.nTileY, 9);
    EXPECT_EQ(spawn.nDelay, 12 % 7 + 1);  // the monster's respawn delay
    // The spawn point produces its monster at the tile centre at the next run.
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, 12), nullptr);
    GENSYSTEM_Process();
    const CHARACTER* monster = CHARSYSTEM_Find(CHAR_KIND_MONSTER, 12);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->x, 8 * 16 + 8);
    EXPECT_EQ(monster->y, 9 * 16 + 8);
    EXPECT_EQ(monster->nOrigin, 1);
    EXPECT_EQ(GENSYSTEM_pData[monster->nGenIndex].pProduct, monster);

    // The pool holds the declared total; layer 2 starts after layer 0's one feature.
    ASSERT_EQ(MAPFEATURESYSTEM_nPoolSize, 3);
    EXPECT_EQ(MAPFEATURESYSTEM_pLayer[2].nFirst, 1);
    EXPECT_EQ(MAPFEATURESYSTEM_pLayer[2].nCount, 2);
    const struct {
        int layer, i, x, y, id, mirrored;
    } features[] = {{2, 0, 168, 184, 5, 1}, {2, 1, 200, 216, 6, 0}, {0, 0, 40, 40, 9, 0}};
    for (const auto& f : features) {
        const MAPFEATURE* got = MAPFEATURESYSTEM_GetMapfeature(f.layer, f.i);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->x, f.x);
        EXPECT_EQ(got->y, f.y);
        EXPECT_EQ(got->nID, f.id);
        EXPECT_EQ(got->nMirror, f.mirrored);
        EXPECT_EQ(got->nKey, (static_cast<uint32_t>(f.y) << 8) | 1);
    }
    ASSERT_EQ(WEATHERSYSTEM_nCount, 1);
    EXPECT_EQ(WEATHERSYSTEM_pPool[0].nKind, 2);
    EXPECT_EQ(WEATHERSYSTEM_pPool[0].x, 7 * 16);  // the tile's corner, not its centre
    EXPECT_EQ(WEATHERSYSTEM_pPool[0].y, 8 * 16);
}

TEST_F(MapTest, RemovedObjectMarksKeepNPCsAndSpawnPointsOffTheirMapOnly) {
    MapRecord r(10, 10);
    r.Entry(1, 1, 1, 7).Entry(1, 2, 2, 8).Entry(2, 3, 3, 20).Entry(2, 4, 4, 21);
    PutMap(3, r.Build());
    MAPTRASHSYSTEM_Add(3, 2, 7);   // NPC 7 on this map
    MAPTRASHSYSTEM_Add(3, 1, 21);  // the spawn point of monster 21
    MAPTRASHSYSTEM_Add(4, 2, 8);   // another map's mark
    MAPTRASHSYSTEM_Add(3, 1, 8);   // a spawn mark does not hide NPC 8
    MAP_Load(3);
    host::trace_take();
    const auto npcs = Produced(CHAR_KIND_NPC);
    ASSERT_EQ(npcs.size(), 1u);
    EXPECT_EQ(npcs[0].b, 8);
    ASSERT_EQ(GENSYSTEM_nCount, 1);
    EXPECT_EQ(GENSYSTEM_pData[0].nID, 20);
}

TEST_F(MapTest, AtMost32LinksAreReadAndTheirCellsMarked) {
    MapRecord r(50, 2);
    for (int i = 0; i < 40; ++i) r.Link(i, 1, i, 0, LinkValue(i, 1, 4));
    r.LinkCount(40);
    PutMap(0, r.Build());
    MAP_Load(0);
    ASSERT_EQ(MAP_nID, 0);
    ASSERT_EQ(MAPSYSTEM_nLinkCount, 32);
    EXPECT_EQ(MAPSYSTEM_pLink[31].x, 31);
    EXPECT_EQ(MAPSYSTEM_pLink[31].nValue, LinkValue(31, 1, 4));
    EXPECT_NE(MAP_nBaseInfo[1][31] & MAP_CELL_LINK, 0);
    EXPECT_EQ(MAP_nBaseInfo[1][32] & MAP_CELL_LINK, 0);
    EXPECT_EQ(MAP_nBaseInfo[0][0] & MAP_CELL_LINK, 0);
    // The 32 cells side by side in one row make one area.
    ASSERT_EQ(g_nMapLinkAreaCount, 1u);
    EXPECT_EQ(g_rtMapLinkAreaList[0].w, 32u);

    // A count of 40 over a record holding fewer than 32 links is a record that does not fit.
    MapRecord short_record(50, 2);
    for (int i = 0; i < 10; ++i) short_record.Link(i, 1, 0, 0, 0);
    short_record.LinkCount(40);
    PutMap(0, short_record.Build());
    MAP_DestroyFromHeap();
    MAP_Load(0);
    EXPECT_EQ(MAP_nID, -1);
}

TEST_F(MapTest, AdjacentLinkCellsFormOneAreaEvenThroughALaterMember) {
    MapRecord r(30, 20);
    const int cells[][2] = {{0, 5}, {2, 5}, {1, 5}, {10, 10}, {10, 12}, {11, 13}, {10, 11}, {11, 12}, {20, 1}, {21, 2}};
    for (const auto& c : cells) r.Link(c[0], c[1], 0, 0, LinkValue(1, 0, 4));
    PutMap(0, r.Build());
    MAP_Load(0);
    ASSERT_EQ(g_nMapLinkAreaCount, 4u);
    const UTILRECT expected[] = {{0, 5, 3, 1}, {10, 10, 2, 4}, {20, 1, 1, 1}, {21, 2, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_rtMapLinkAreaList[i].x, expected[i].x);
        EXPECT_EQ(g_rtMapLinkAreaList[i].y, expected[i].y);
        EXPECT_EQ(g_rtMapLinkAreaList[i].w, expected[i].w);
        EXPECT_EQ(g_rtMapLinkAreaList[i].h, expected[i].h);
    }
    EXPECT_TRUE(MAP_IsAdjacentPoint(3, 3, 3, 4));
    EXPECT_FALSE(MAP_IsAdjacentPoint(3, 3, 4, 4));  // diagonal
    EXPECT_FALSE(MAP_IsAdjacentPoint(3, 3, 3, 3));
}

TEST_F(MapTest, TileEntriesAndLinksOutsideTheMapAreDropped) {
    MapRecord r(5, 4);
    r.Group(0).Entry(0, 5, 0, 300).Entry(0, 0, 4, 301).Entry(0, 255, 255, 302).Entry(0, 4, 3, 303);
    r.Group(3).Entry(0, 71, 63, 304);
    r.Link(5, 0, 1, 1, 0).Link(0, 4, 1, 1, 0).Link(4, 3, 1, 1, LinkValue(2, 0, 4));
    PutMap(0, r.Build());
    std::memset(MAP_nBaseInfo, 0, sizeof MAP_nBaseInfo);
    MAP_Load(0);
    ASSERT_EQ(MAP_nID, 0);
    EXPECT_EQ(MAP_nTileCount, 2u);  // the base tile and 303
    EXPECT_EQ(MAP_nTileID[MAP_nLayerTile[3][4][0]], 303u);
    EXPECT_EQ(MAP_nLayerTile[0][5][0], MAP_NO_TILE);
    EXPECT_EQ(MAP_nLayerTile[4][0][0], MAP_NO_TILE);
    EXPECT_EQ(MAP_nTopTile[63][71], MAP_NO_TILE);
    EXPECT_EQ(MAP_bTopTile, 0);
    ASSERT_EQ(MAPSYSTEM_nLinkCount, 1);
    EXPECT_EQ(MAPSYSTEM_pLink[0].x, 4);
    EXPECT_EQ(MAP_nBaseInfo[0][5], 0);
    EXPECT_EQ(MAP_nBaseInfo[4][0], 0);
}

TEST_F(MapTest, QuestMarkersStandAtTheMeanOfTheLinksToTheQuestsMap) {
    MapRecord r(30, 30);
    r.Link(0, 10, 1, 1, LinkValue(5, 0, 4)).Link(0, 12, 1, 1, LinkValue(5, 0, 4)).Link(20, 3, 1, 1, LinkValue(6, 0, 4));
    PutMap(0, r.Build());
    Quest(0, 2, 5);   // met, towards map 5
    Quest(1, 2, 5);   // met, the same exit: no second marker
    Quest(2, 1, 6);   // in progress: no marker
    Quest(3, 2, -1);  // no target map
    Quest(4, 2, 7);   // no link leads to map 7
    Quest(5, 2, 6);
    MAP_Load(0);
    ASSERT_EQ(MAPSYSTEM_nQuestLinkCount, 2);
    EXPECT_EQ(MAPSYSTEM_pQuestLink[0].nQuestID, 0);
    EXPECT_EQ(MAPSYSTEM_pQuestLink[0].x, 8);
    EXPECT_EQ(MAPSYSTEM_pQuestLink[0].y, (168 + 200) / 2);
    EXPECT_EQ(MAPSYSTEM_pQuestLink[1].nQuestID, 5);
    EXPECT_EQ(MAPSYSTEM_pQuestLink[1].x, 20 * 16 + 8);

    // A removed marker keeps its place: a later quest to the same exit adds nothing.
    MAPSYSTEM_RemoveQuestLinkAsQuest(0);
    EXPECT_EQ(MAPSYSTEM_pQuestLink[0].nQuestID, -1);
    MAPSYSTEM_AddQuestLinkAsQuest(1);
    EXPECT_EQ(MAPSYSTEM_nQuestLinkCount, 2);
    EXPECT_EQ(MAPSYSTEM_pQuestLink[0].nQuestID, -1);
    // Markers are rebuilt at the next load.
    MAP_Load(0);
    EXPECT_EQ(MAPSYSTEM_pQuestLink[0].nQuestID, 0);

    // At most eight markers.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(MAPSYSTEM_AddQuestLink(9, 100 + i, 0), 1);
    EXPECT_EQ(MAPSYSTEM_AddQuestLink(9, 200, 0), 0);
    EXPECT_EQ(MAPSYSTEM_AddQuestLink(9, 100, 0), 1);  // a pixel already marked
    EXPECT_EQ(MAPSYSTEM_nQuestLinkCount, 8);
}

// A map with two box places, a well place and three spawn points of an ordinary monster.
MapRecord ExtrasMap() {
    MapRecord r(20, 20);
    r.Entry(1, 2, 2, 160).Entry(1, 3, 3, 160).Entry(1, 4, 4, 74);
    r.Entry(2, 10, 10, 30).Entry(2, 11, 11, 30).Entry(2, 12, 12, 30);
    return r;
}

TEST_F(MapTest, ANoSaveMapGetsNoExtrasAndFlagFiveKeepsTheWandererAway) {
    PutMap(0, ExtrasMap().Build());
    const struct {
        int flags;
        std::vector<int> never;
    } cases[] = {{1, {160, 420, 421, 74}}, {32, {421}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        MapInfo(0, c.flags, 4, -1, -1);
        for (uint64_t seed = 1; seed <= 150; ++seed) {
            MATH_SetRandom(seed);
            GENSYSTEM_Initialize();
            MAP_Load(0);
            for (const host::TraceEntry& e : Produced(CHAR_KIND_NPC)) {
                EXPECT_EQ(std::count(c.never.begin(), c.never.end(), e.b), 0) << "seed " << seed << " npc " << e.b;
            }
        }
    }
}

TEST_F(MapTest, ExtrasAppearAtTheirPlacesWithTheMapLevel) {
    PutMap(0, ExtrasMap().Build());
    MapInfo(0, 0, 9, -1, -1);
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 3000 && seen.size() < 4; ++seed) {
        MATH_SetRandom(seed);
        GENSYSTEM_Initialize();
        MAP_Load(0);
        int boxes = 0;
        for (const host::TraceEntry& e : Produced(CHAR_KIND_NPC)) {
            boxes += e.b == 160 || e.b == 420;
            CHARACTER* ch = CHARSYSTEM_Find(CHAR_KIND_NPC, static_cast<int32_t>(e.b));
            ASSERT_NE(ch, nullptr);
            EXPECT_EQ(ch->nLevel, 9);
            const int tx = ch->x >> 4, ty = ch->y >> 4;
            EXPECT_EQ(ch->x & 15, 8);
            if (e.b == 160 || e.b == 420) {
                EXPECT_TRUE(tx == ty && (tx == 2 || tx == 3)) << tx;
            } else if (e.b == 74) {
                EXPECT_EQ(tx, 4);
                EXPECT_EQ(MAP_nWellLocationCount, 0);  // the place is used up
            } else {
                ASSERT_EQ(e.b, 421);
                EXPECT_TRUE(tx == ty && tx >= 10 && tx <= 12) << tx;
                const GEN* gen = GENSYSTEM_GetSlot(tx - 10);
                EXPECT_EQ(gen->nFlags & 0x80, 0);  // that spawn point is switched off
                EXPECT_EQ(GENSYSTEM_nCount, 3);    // and still counted
            }
            seen.insert(static_cast<int>(e.b));
        }
        EXPECT_EQ(MAP_nBoxLocationCount, 2 - boxes);  // each box uses up its place
    }
    EXPECT_EQ(seen, (std::set<int>{74, 160, 420, 421}));
}

TEST_F(MapTest, TheWandererNeedsAnOrdinaryMonsterSpawnPoint) {
    PutMap(0, MapRecord(8, 8).Build());
    MAP_Load(0);
    host::trace_take();
    // No spawn points at all: nothing is produced (a slot of -1 is never picked).
    EXPECT_EQ(MAP_ProduceInGenLocation(CHAR_KIND_NPC, 421), 0);
    Monster(40, 2, 0);
    GENSYSTEM_Add(1, 40, 3, 3, 0);  // a boss rank monster
    EXPECT_EQ(MAP_ProduceInGenLocation(CHAR_KIND_NPC, 421), 0);
    GENSYSTEM_Initialize();
    GENSYSTEM_Add(2, 41, 3, 3, 0);  // a quest spawn point
    EXPECT_EQ(MAP_ProduceInGenLocation(CHAR_KIND_NPC, 421), 0);
    EXPECT_TRUE(Produced(CHAR_KIND_NPC).empty());
    GENSYSTEM_Initialize();
    GENSYSTEM_Add(1, 41, 5, 6, 0);
    EXPECT_EQ(MAP_ProduceInGenLocation(CHAR_KIND_NPC, 421), 1);
    CHARACTER* ch = CHARSYSTEM_Find(CHAR_KIND_NPC, 421);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->x, 5 * 16 + 8);
    EXPECT_EQ(ch->y, 6 * 16 + 8);
}

TEST_F(MapTest, PortalMapsReplaceEveryMonsterEntry) {
    MapRecord r(40, 40);
    r.Entry(2, 3, 3, 1).Entry(2, 4, 5, 2);
    const Bytes record = r.Build();
    std::vector<Bytes> records(216);
    records[214] = records[215] = record;
    PutMaps(records);
    struct Case {
        int map, type, origin;
        std::vector<long> spawned;   // monsters of spawn points
        std::vector<long> produced;  // characters produced (kind, id)
        int delay[2];
    } cases[] = {
        {214, 100, 7, {467, 467}, {2, 528}, {2, 3}},  // the dungeon monster and the return NPC
        {214, 0, 7, {1, 2}, {}, {2, 3}},              // no portal: the map's own monsters
        {215, 101, 80, {}, {1, 480, 1, 480}, {}},     // the origin's boss at every entry
        {215, 102, 94, {}, {1, 491, 1, 491}, {}},     // the treasure-map monster
        {214, 100, 8, {1, 2}, {}, {2, 3}},            // an origin without portal data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map * 1000 + c.type);
        gPortalType = c.type;
        gPortalPrevMapID = c.origin;
        GENSYSTEM_Initialize();
        MAP_Load(static_cast<uint32_t>(c.map));
        ASSERT_EQ(MAP_nID, c.map);
        host::trace_take();
        std::vector<long> spawned, produced;
        for (int i = 0; i < GENSYSTEM_nCount; ++i) {
            spawned.push_back(GENSYSTEM_pData[i].nID);
            EXPECT_EQ(GENSYSTEM_pData[i].nDelay, c.delay[i]);  // the delay of the entry's own monster
        }
        // What the loader produced itself; its spawn points produce at their first run.
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            const CHARACTER& ch = CHARSYSTEM_pPool[i];
            if (ch.nSituation == CHAR_SITUATION_FREE || ch.nOrigin == 1) continue;
            produced.push_back(ch.nKind);
            produced.push_back(ch.nDataID);
        }
        EXPECT_EQ(spawned, c.spawned);
        EXPECT_EQ(produced, c.produced);
    }
    // Positions: the return NPC at (400, 592); bosses at the entry's tile corner.
    const struct {
        int type, origin, map, kind, id, x, y;
    } places[] = {{100, 7, 214, CHAR_KIND_NPC, 528, 400, 592}, {101, 80, 215, CHAR_KIND_MONSTER, 480, 48, 48}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.id);
        gPortalType = p.type;
        gPortalPrevMapID = p.origin;
        MAP_Load(static_cast<uint32_t>(p.map));
        CHARACTER* ch = CHARSYSTEM_Find(p.kind, p.id);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->x, p.x);
        EXPECT_EQ(ch->y, p.y);
    }
}

TEST_F(MapTest, MusicAndAmbientSoundFollowTheMapUnlessAnEventPlaysMusic) {
    PutMaps({MapRecord(2, 2).Build(), MapRecord(2, 2).Build()});
    MapInfo(0, 1, 1, 7, 4);
    MapInfo(1, 1, 1, -1, -1);
    testsupport::SoundStage sound;
    struct Case {
        int map, event_music;
        std::vector<std::string> started, playing;
        int bgm;
    } cases[] = {
        {0, -1, {"BGM/m4", "SE/e7"}, {"BGM/m4", "SE/e7"}, 4},
        {1, -1, {}, {}, -1},  // no music and no ambient: both stop
        {0, 2, {}, {}, 4},    // the event's music holds: the map starts none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map * 10 + c.event_music);
        EVTSYSTEM_nEventBGM = static_cast<int8_t>(c.event_music);
        MAP_Load(static_cast<uint32_t>(c.map));
        EXPECT_EQ(sound.TakeStarted(), c.started);
        EXPECT_EQ(testsupport::PlayingEvents(), c.playing);
        EXPECT_EQ(MAP_nBGM, c.bgm);
    }
    EVTSYSTEM_nEventBGM = -1;
}

TEST_F(MapTest, MapDatIsDecodedOnceForManyLoadsAndAgainAfterAFailure) {
    MAP_Load(0);  // no file yet
    EXPECT_EQ(MAP_nID, -1);
    EXPECT_EQ(MAP_nHeapID, -1);
    PutMaps({MapRecord(3, 3).Build(), MapRecord(4, 4).Build()});
    MAP_Load(0);  // the decode is tried again
    ASSERT_EQ(MAP_nID, 0);
    std::filesystem::remove(tmp.file("bundle/map.dat"));
    MAP_Load(1);
    EXPECT_EQ(MAP_nID, 1);
    EXPECT_EQ(MAP_nW, 4u);
    MAP_DestroyFromHeap();
    MAP_Load(1);
    EXPECT_EQ(MAP_nID, -1);
}

TEST_F(MapTest, FilesAndRecordsThatCannotBeReadLeaveNoMap) {
    const Bytes good = MapRecord(6, 5).Entry(1, 1, 1, 7).Link(2, 2, 0, 0, 0).Build();
    Bytes truncated = good;
    truncated.pop_back();
    Bytes dir = testsupport::MapDirectory({good});
    Bytes reversed = testsupport::MapDirectory({good, good});
    reversed[5] = 0xFF;  // record 1 starts past where it ends
    Bytes past_end = testsupport::MapDirectory({good});
    past_end[5] = static_cast<uint8_t>(good.size() + 1);
    Bytes count_past_end = dir;
    count_past_end[0] = 0xFF;  // an offset table longer than what was decoded
    Bytes bad_stream = testsupport::MapFile(dir);
    for (size_t i = 30; i < bad_stream.size(); ++i) bad_stream[i] ^= 0x5A;
    struct Case {
        const char* what;
        Bytes file;
        uint32_t id;
    } cases[] = {
        {"flag byte 0", testsupport::MapFile(dir, 0), 0},
        {"flag byte 2", testsupport::MapFile(dir, 2), 0},
        {"shorter than its header", Bytes(9, 1), 0},
        {"a bad stream", bad_stream, 0},
        {"an id past the count", testsupport::MapFile(dir), 1},
        {"offsets out of order", testsupport::MapFile(reversed), 1},
        {"a record past the end", testsupport::MapFile(past_end), 0},
        {"a count past the end", testsupport::MapFile(count_past_end), 0},
        {"a truncated record", testsupport::MapFile(testsupport::MapDirectory({truncated})), 0},
        {"an empty record", testsupport::MapFile(testsupport::MapDirectory({Bytes{}})), 0},
        {"a record of its header only", testsupport::MapFile(testsupport::MapDirectory({Bytes{0, 0, 0, 6}})), 0},
        {"width 73", testsupport::MapFile(testsupport::MapDirectory({MapRecord(73, 2).Build()})), 0},
        {"height 65", testsupport::MapFile(testsupport::MapDirectory({MapRecord(2, 65).Build()})), 0},
        {"a width byte wider than the cells",
         testsupport::MapFile(testsupport::MapDirectory({MapRecord(6, 5).WidthByte(60).Build()})), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MAP_DestroyFromHeap();
        PutFile(c.file);
        MAP_Load(c.id);
        EXPECT_EQ(MAP_nID, -1);
        EXPECT_EQ(MAP_nW, 0u);
        const std::vector<host::TraceEntry> calls = host::trace_take();
        EXPECT_TRUE(Produced().empty());
        EXPECT_EQ(MAPFEATURESYSTEM_nPoolSize, 0);
    }
    // The largest map loads.
    MAP_DestroyFromHeap();
    PutMap(0, MapRecord(72, 64).Build());
    MAP_Load(0);
    EXPECT_EQ(MAP_nID, 0);
}

// The start checks the whole file at once: every record that holds a map must read whole; an
// empty record is an id without a map and only fails when that map is loaded.
TEST_F(MapTest, TheWholeFileIsCheckedAtOnce) {
    const Bytes good = MapRecord(6, 5).Entry(1, 1, 1, 7).Link(2, 2, 0, 0, 0).Build();
    Bytes truncated = good;
    truncated.pop_back();
    Bytes reversed = testsupport::MapDirectory({good, good});
    reversed[5] = 0xFF;
    Bytes count_past_end = testsupport::MapDirectory({good});
    count_past_end[0] = 0xFF;
    Bytes bad_stream = testsupport::MapFile(testsupport::MapDirectory({good}));
    for (size_t i = 30; i < bad_stream.size(); ++i) bad_stream[i] ^= 0x5A;
    struct Case {
        const char* what;
        bool present;
        Bytes file;
        bool whole;
    } cases[] = {
        {"maps with an id between them that holds none", true, testsupport::MapFile(testsupport::MapDirectory({good, {}, good})), true},
        {"no file", false, {}, false},
        {"flag byte 0", true, testsupport::MapFile(testsupport::MapDirectory({good}), 0), false},
        {"a bad stream", true, bad_stream, false},
        {"offsets out of order", true, testsupport::MapFile(reversed), false},
        {"a count past the end", true, testsupport::MapFile(count_past_end), false},
        {"a truncated record after a good one", true, testsupport::MapFile(testsupport::MapDirectory({good, truncated})), false},
        {"a record of its header only", true, testsupport::MapFile(testsupport::MapDirectory({good, Bytes{0, 0, 0, 6}})), false},
        {"width 73 in the last record", true,
         testsupport::MapFile(testsupport::MapDirectory({good, good, MapRecord(73, 2).Build()})), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MAP_DestroyFromHeap();
        std::filesystem::remove(tmp.file("bundle/map.dat"));
        if (c.present) PutFile(c.file);
        EXPECT_EQ(MAP_CheckHeap(), c.whole ? 1 : 0);
        EXPECT_EQ(MAP_nHeapID != -1, c.whole);  // a refused file keeps nothing decoded
    }
    // The checked file stays decoded: later loads need it no more, and the id without a map
    // still loads nothing.
    PutFile(cases[0].file);
    ASSERT_EQ(MAP_CheckHeap(), 1);
    std::filesystem::remove(tmp.file("bundle/map.dat"));
    MAP_Load(2);
    EXPECT_EQ(MAP_nID, 2);
    MAP_Load(1);
    EXPECT_EQ(MAP_nID, -1);
    MAP_DestroyFromHeap();
}

TEST_F(MapTest, LoadingFocusesOnTheCentrePlacesTheNewbieAndTheDeadMercenaryTokens) {
    PutMap(97, MapRecord(30, 20).Build());
    // The token's item row.
    std::vector<uint8_t> item_rows(static_cast<size_t>(MAPITEM_DEAD_MERCENARY + 1) * 17, 0);
    ITEMDATABASE_pData = item_rows.data();
    ITEMDATABASE_nRecordCount = MAPITEM_DEAD_MERCENARY + 1;
    ITEMDATABASE_nRecordSize = 17;
    ITEMSYSTEM_Reset();
    ITEMSYSTEM_Create();
    CHARACTER* dead = CHARSYSTEM_Allocate();
    dead->nMercenarySlot = 2;
    CHARACTER* elsewhere = CHARSYSTEM_Allocate();
    elsewhere->nMercenarySlot = 3;
    CHARACTER* alive = CHARSYSTEM_Allocate();
    alive->nMercenarySlot = 4;
    for (CHARACTER* ch : {dead, elsewhere}) CHAR_SetSituation(ch, CHAR_SITUATION_DEAD_MEMBER);
    PARTY_pChar[0] = dead;
    PARTY_pChar[1] = elsewhere;
    PARTY_pChar[2] = alive;
    MERCENARYSYSTEM_pSlotList[2].nMapID = 97;
    MERCENARYSYSTEM_pSlotList[3].nMapID = 96;
    MERCENARYSYSTEM_pSlotList[4].nMapID = 97;
    dead->x = 100;
    // A newbie waits: kept by the save, let go by its clean-up.
    CHARACTER* newbie = CHARSYSTEM_Allocate();
    newbie->nKind = CHAR_KIND_NPC;
    newbie->nMercenarySlot = MERCENARYSYSTEM_nSlotCount;
    CHAR_SetSituation(newbie, CHAR_SITUATION_PARKED);
    MERCENARYSYSTEM_pSlotList[MERCENARYSYSTEM_nSlotCount].nFlags |= MERCENARYSLOT_USED;
    ASSERT_EQ(SAVE_Save(), 1);
    ASSERT_EQ(CHARSYSTEM_FindAsMercenarySlot(MERCENARYSYSTEM_nSlotCount), nullptr);
    host::trace_take();
    MAP_Load(97);
    ASSERT_EQ(MAP_nID, 97);
    const std::vector<host::TraceEntry> calls = host::trace_take();
    EXPECT_EQ(MAP_nFocusX, 30 * 16 / 2);
    EXPECT_EQ(MAP_nFocusY, 20 * 16 / 2);
    EXPECT_EQ(MAP_nPaintType, 0);
    const CHARACTER* placed = CHARSYSTEM_FindAsMercenarySlot(MERCENARYSYSTEM_nSlotCount);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->x, 168);
    EXPECT_EQ(placed->y, 200);
    EXPECT_EQ(placed->nSituation, CHAR_SITUATION_ACTIVE);
    ASSERT_EQ(MAPITEMSYSTEM_nCount, 1);
    EXPECT_EQ(ITEM_GetItemData(MAPITEMSYSTEM_pPool[0].pItem), static_cast<uint32_t>(MAPITEM_DEAD_MERCENARY));
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].pItem->nValue & 0xFF, 2u);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].x, 100);
    // The party stays in the pool; nobody else does.
    EXPECT_EQ(CHARSYSTEM_pPool[0].nSituation, CHAR_SITUATION_DEAD_MEMBER);
    EXPECT_EQ(CHARSYSTEM_pPool[2].nSituation, CHAR_SITUATION_ACTIVE);
}

TEST_F(MapTest, SaveNoticesAndMapClasses) {
    MapInfo(5, 1 | 64, 1, -1, -1);
    EXPECT_EQ(MAPSYSTEM_GetSaveNoticeSize(), (kMaps + 7) / 8);
    EXPECT_EQ(MAPSYSTEM_IsSaveNotice(5), 1);  // counted as shown by its flag
    EXPECT_EQ(MAPSYSTEM_IsSaveNotice(9), 0);
    MAPSYSTEM_SetSaveNoticeOn(9);
    EXPECT_EQ(MAPSYSTEM_IsSaveNotice(9), 1);
    EXPECT_EQ(MAPSYSTEM_IsSaveNotice(8), 0);
    EXPECT_EQ(MAPSYSTEM_IsSaveNotice(10), 0);
    MAPSYSTEM_SetSaveNoticeOn(kMaps);  // outside the table: ignored
    MAPSYSTEM_SetSaveNoticeOn(-1);
    EXPECT_EQ(MAPSYSTEM_IsSaveNotice(kMaps), 0);
    EXPECT_EQ(MAPSYSTEM_IsSaveNotice(-1), 0);
    MAPSYSTEM_InitializeSaveNotice();
    EXPECT_EQ(MAPSYSTEM_IsSaveNotice(9), 0);

    const struct {
        int map, mine, difficulty;
    } classes[] = {{205, 0, 0}, {206, 1, 1}, {209, 1, 1}, {210, 0, 0}, {211, 0, 1}, {212, 0, 0}, {213, 0, 1}};
    for (const auto& c : classes) {
        EXPECT_EQ(MAPSYSTEM_IsNetworkMine(c.map), c.mine) << c.map;
        EXPECT_EQ(MAPSYSTEM_IsDifficulty(c.map), c.difficulty) << c.map;
    }
}

TEST_F(MapTest, BoxAndWellPlacesHoldFour) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(MAP_AddBoxLocation(i, i), 1);
    EXPECT_EQ(MAP_AddBoxLocation(9, 9), 0);
    EXPECT_EQ(MAP_nBoxLocationCount, 4);
    // A production that fails keeps the place.
    CHARSYSTEM_pPool = nullptr;
    EXPECT_EQ(MAP_ProduceBox(CHAR_KIND_NPC, 160), 0);
    EXPECT_EQ(MAP_nBoxLocationCount, 4);
    EXPECT_EQ(MAP_ProduceWell(CHAR_KIND_NPC, 74), 0);
}

}  // namespace

namespace {

// The maps of the sample bundle, loaded over its tables.
class SampleMaps : public gamedata::GameDataTest {};

TEST_F(SampleMaps, EverySampleMapLoadsFromTheBuiltBundle) {
    ASSERT_TRUE(EXCELDATA_Create());
    CHARSYSTEM_pPool = nullptr;
    CHARSYSTEM_Create();
    MAPSYSTEM_Create();
    MAPTRASHSYSTEM_Create();
    struct Case {
        int id;
        uint32_t w, h;
        int links, areas, npcs, spawns, weather, no_save;
    } cases[] = {
        {0, 51, 40, 3, 2, 15, 0, 0, 0},  // the town: its six people, the innkeeper, the healer and seven at services; the wait room's door
        {97, 34, 25, 2, 1, 0, 0, 0, 0},  // the guild's wait room: its doorway back
        {1, 67, 50, 8, 3, 0, 10, 4, 0},  // the field: the track to the town, the cave mouth's chain and the mine's corner; three slimes, six wolves, the bandit
        {211, 30, 24, 2, 1, 0, 3, 0, 0},  // the mine: its way up; two slimes and a wolf
        {212, 40, 24, 4, 2, 0, 1, 0, 0},  // the mine entrance: its ways up and down; the sneak thief
        {2, 38, 30, 2, 1, 0, 4, 0, 1},  // the dungeon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        GENSYSTEM_Initialize();
        MATH_SetRandom(7);
        host::trace_take();
        MAP_Load(static_cast<uint32_t>(c.id));
        ASSERT_EQ(MAP_nID, c.id);
        EXPECT_EQ(MAP_nW, c.w);
        EXPECT_EQ(MAP_nH, c.h);
        EXPECT_EQ(MAPSYSTEM_nLinkCount, c.links);
        EXPECT_EQ(g_nMapLinkAreaCount, static_cast<uint32_t>(c.areas));
        const std::vector<host::TraceEntry> calls = host::trace_take();
        int npcs = 0, wells = 0;
        for (const host::TraceEntry& e : maptest::PoolCharacters(CHAR_KIND_NPC)) {
            wells += e.b == 74;
            npcs += e.b < 74;
        }
        EXPECT_EQ(npcs, c.npcs);
        EXPECT_EQ(WEATHERSYSTEM_nCount, c.weather);
        EXPECT_EQ(GENSYSTEM_nCount, c.spawns);
        EXPECT_EQ(MAPINFOBASE_GetRow(c.id)[2] & 1, c.no_save);
        int water = 0, blocked = 0;
        for (uint32_t y = 0; y < MAP_nH; ++y) {
            for (uint32_t x = 0; x < MAP_nW; ++x) {
                water += (MAP_nBaseInfo[y][x] & MAP_CELL_WATER) != 0;
                blocked += (MAP_nBaseInfo[y][x] & MAP_CELL_BLOCKED) != 0;
            }
        }
        EXPECT_EQ(water > 0, c.id == 0 || c.id == 1);
        EXPECT_GT(blocked, 0);
        // The dungeon's wall strips lie under the walkers: no sample map draws tiles over them.
        EXPECT_EQ(MAP_bTopTile, 0);
        if (c.id == 0) { EXPECT_EQ(MAP_nWellLocationCount + wells, 1); }  // the well place, or a well on it
        for (int i = 0; i < MAPSYSTEM_nLinkCount; ++i) {
            const int target = MAPSYSTEM_pLink[i].nValue & 0x3FF;
            EXPECT_TRUE(target != c.id && (target <= 2 || target == 97 || target == 211 || target == 212)) << target;
        }
    }
    // The boss of the dungeon is a monster of the boss rank.
    bool boss = false;
    for (int i = 0; i < GENSYSTEM_nCount; ++i) {
        const uint8_t* row = EXCELDATA_GetRow(EXCELDATA_MONDATABASE, GENSYSTEM_GetSlot(i)->nID);
        ASSERT_NE(row, nullptr);
        boss |= row[3] == 2;
    }
    EXPECT_TRUE(boss);
}

TEST_F(SampleMaps, TheDungeonsWalkableCellsLookLikeFloorAndItsWallsFootLiesAboveThem) {
    ASSERT_TRUE(EXCELDATA_Create());
    CHARSYSTEM_pPool = nullptr;
    CHARSYSTEM_Create();
    MAPSYSTEM_Create();
    MAPTRASHSYSTEM_Create();
    GENSYSTEM_Initialize();
    MAP_Load(2);
    ASSERT_EQ(MAP_nID, 2);
    constexpr uint32_t kWall = 36, kWallFoot = 37;  // i_tile.dat: stone_wall, wall_top
    const auto shows = [](uint32_t x, uint32_t y, uint32_t tile) {
        if (MAP_nTileID[MAP_nBaseTile[y][x]] == tile) return true;
        for (uint8_t t : MAP_nLayerTile[y][x]) {
            if (t != MAP_NO_TILE && MAP_nTileID[t] == tile) return true;
        }
        return false;
    };
    int walkable = 0, rimmed = 0;
    for (uint32_t y = 1; y < MAP_nH; ++y) {
        for (uint32_t x = 0; x < MAP_nW; ++x) {
            if (MAP_nBaseInfo[y][x] & MAP_CELL_BLOCKED) continue;
            ++walkable;
            SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y);
            EXPECT_FALSE(shows(x, y, kWall));
            EXPECT_FALSE(shows(x, y, kWallFoot));
            // The top corridor's upper row, row 6, has the north wall's foot just above each of its cells.
            if (y == 6) {
                EXPECT_TRUE(shows(x, y - 1, kWallFoot));
                ++rimmed;
            }
        }
    }
    EXPECT_GT(walkable, 0);
    EXPECT_EQ(rimmed, 24);
}

}  // namespace
