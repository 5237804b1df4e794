// The world map over the play fixture with world-map tables of its own: each map's area, the
// neighbours of the areas in every direction, the focus the arrow buttons move (and keep at an
// edge), a map without an area, and the exit back to play. Its drawing is checked on real GL in
// gl/gamestate_worldmap_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/i_exceldata.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/gamestate_worldmap.h"
#include "gamestate/state_game.h"
#include "play_fixture.h"
#include "touch/w_UIControlList.h"
#include "world/s_map.h"

namespace gamestate_worldmap_test {

namespace {

using playtest::PlayTest;

constexpr int kWorldMapState = 37;
constexpr int kPress = 23, kRelease = 24;
constexpr int kDeviceScale = 2;

// Areas: a row of three (0 1 2) with 3 above 1; 4 names a map but has no neighbours.
// The town is in area 1, the field in area 3, the no-save map in none.
constexpr int kAreas = 5;
constexpr int8_t kNone = -1;
struct Area {
    int map;
    int8_t up, down, left, right;
};
constexpr Area kArea[kAreas] = {
    {playtest::kWayBack, kNone, kNone, kNone, 1},
    {playtest::kTown, 3, kNone, 0, 2},
    {playtest::kMine, kNone, kNone, 1, kNone},
    {playtest::kField, kNone, 1, kNone, kNone},
    {playtest::kMineLevel, kNone, kNone, kNone, kNone},
};

// Centres of the buttons on a 480 x 320 screen.
struct Point {
    int x, y;
};
constexpr Point kExit{460, 20}, kUp{74, 21}, kDown{74, 130}, kLeft{18, 76}, kRight{129, 76};

void Tap(Point p) {
    int32_t point[2] = {p.x * kDeviceScale, p.y * kDeviceScale};
    handleCletEvent(kPress, point, 0);
    handleCletEvent(kRelease, point, 0);
}

class WorldMap : public PlayTest {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        t.Size(EXCELDATA_WORLDMAPBASE, 5);
        for (int i = 0; i < kAreas; ++i) {
            const Area& a = kArea[i];
            t.At(EXCELDATA_WORLDMAPBASE, i)
                .u8(0, static_cast<uint8_t>(a.map))
                .u8(1, static_cast<uint8_t>(a.up))
                .u8(2, static_cast<uint8_t>(a.down))
                .u8(3, static_cast<uint8_t>(a.left))
                .u8(4, static_cast<uint8_t>(a.right));
        }
        for (int m = 0; m < playtest::kMapRows; ++m) t.At(EXCELDATA_MAPINFOBASE, m).u8(9, 0xFF);
        t.At(EXCELDATA_MAPINFOBASE, playtest::kTown).u8(9, 1);
        t.At(EXCELDATA_MAPINFOBASE, playtest::kField).u8(9, 3);
        t.At(EXCELDATA_MAPINFOBASE, playtest::kMine).u8(9, 2);
    }
    void SetUp() override {
        PlayTest::SetUp();
        WORLDMAP_Reset();
        Start();
        STATE_nState = STATE_GAME;  // the touch entry routes to the world map only in the running game
    }
    void TearDown() override {
        if (GAMESTATE_nState == kWorldMapState) GAMESTATE_SetState(GAMESTATE_PLAY);
        WORLDMAP_Reset();
        STATE_nState = 0;
        PlayTest::TearDown();
    }
};

TEST_F(WorldMap, EachMapHasTheAreaItsRowNames) {
    const struct {
        int map, area;
    } cases[] = {{playtest::kTown, 1},     {playtest::kField, 3},      {playtest::kMine, 2},
                 {playtest::kNoSave, -1},  {playtest::kMapRows, -1},   {-1, -1},
                 {100000, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(WORLDMAP_GetFocusID(c.map), c.area);
    }
}

TEST_F(WorldMap, NeighboursByDirection) {
    const struct {
        int area, direction, next;
    } cases[] = {
        {1, WORLDMAP_UP, 3},    {1, WORLDMAP_DOWN, 1},  {1, WORLDMAP_LEFT, 0},  {1, WORLDMAP_RIGHT, 2},
        {0, WORLDMAP_UP, 0},    {0, WORLDMAP_DOWN, 0},  {0, WORLDMAP_LEFT, 0},  {0, WORLDMAP_RIGHT, 1},
        {3, WORLDMAP_DOWN, 1},  {3, WORLDMAP_UP, 3},    {2, WORLDMAP_LEFT, 1},  {2, WORLDMAP_RIGHT, 2},
        {4, WORLDMAP_UP, 4},    {4, WORLDMAP_RIGHT, 4},
        // Areas outside the table.
        {-1, WORLDMAP_UP, -1},  {5, WORLDMAP_LEFT, -1}, {127, WORLDMAP_DOWN, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " direction " << c.direction);
        EXPECT_EQ(WORLDMAP_GetNextFocusID(c.area, c.direction), c.next);
    }
}

TEST_F(WorldMap, TheFocusStartsOnTheCurrentAreaAndTheArrowsMoveIt) {
    WORLDMAP_nFocusID = 4;
    GAMESTATE_SetState(kWorldMapState);
    EXPECT_EQ(WORLDMAP_nFocusID, 1);
    EXPECT_EQ(UI_listControl.nCount, 5);
    const struct {
        Point button;
        int focus;
    } steps[] = {
        {kLeft, 0},  {kLeft, 0},   // an edge keeps the focus
        {kUp, 0},    {kRight, 1},  {kUp, 3},   {kUp, 3}, {kRight, 3},
        {kDown, 1},  {kDown, 1},   {kRight, 2}, {kRight, 2},
    };
    for (const auto& s : steps) {
        Tap(s.button);
        Frame();
        EXPECT_EQ(WORLDMAP_nFocusID, s.focus);
    }
    EXPECT_EQ(GAMESTATE_nState, kWorldMapState);
}

TEST_F(WorldMap, OnAMapWithoutAnAreaTheArrowsDoNothing) {
    MAP_Load(playtest::kNoSave);
    GAMESTATE_SetState(kWorldMapState);
    EXPECT_EQ(WORLDMAP_nFocusID, -1);
    for (Point p : {kUp, kDown, kLeft, kRight}) {
        Tap(p);
        Frame();
        EXPECT_EQ(WORLDMAP_nFocusID, -1);
    }
}

TEST_F(WorldMap, EachEntryStartsAgainOnTheCurrentArea) {
    GAMESTATE_SetState(kWorldMapState);
    Tap(kUp);
    ASSERT_EQ(WORLDMAP_nFocusID, 3);
    Tap(kExit);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(UI_listControl.pControl, nullptr);
    EXPECT_EQ(gImgWorldMap, nullptr);
    EXPECT_EQ(gImgWorldMapFocus.pPieces, nullptr);
    GAMESTATE_SetState(kWorldMapState);
    EXPECT_EQ(WORLDMAP_nFocusID, 1);
}

}  // namespace

}  // namespace gamestate_worldmap_test
