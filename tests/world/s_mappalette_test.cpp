// Map palettes: the groups found before row 0's first palettes, one sprite in the palette of each
// map's set, sprites in no group keeping their own, and the sets that fail as a whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/host_paths.h"
#include "map_screen_fixture.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_mappalette.h"

namespace {

using mapscreen::MapScreen;
using testsupport::MapRecord;

class Palettes : public MapScreen {};

TEST_F(Palettes, GroupsAreTheEntriesJustBeforeRowZerosFirstPalettes) {
    EXPECT_EQ(MAPPALETTE_GetTileGroupID(mapscreen::kGroupTile), 0);
    EXPECT_EQ(MAPPALETTE_GetTileGroupID(0), -1);
    EXPECT_EQ(MAPPALETTE_GetTileGroupID(999), 1);  // the first group that lists it
    EXPECT_EQ(MAPPALETTE_GetFeatureGroupID(mapscreen::kFeatureGroup), 0);
    EXPECT_EQ(MAPPALETTE_GetFeatureGroupID(mapscreen::kFeatureSquare), -1);
    EXPECT_EQ(MAPPALETTE_GetTileGroup(5)->nCount, 1);
    EXPECT_EQ(MAPPALETTE_GetTileGroup(6), nullptr);
    EXPECT_EQ(MAPPALETTE_GetFeaturePalette(2), nullptr);

    std::filesystem::remove(host::app_paths().documents + "/i_mapfeature.dat");
    EXPECT_EQ(MAPPALETTE_CreateGroup(), 0);
    EXPECT_EQ(MAPPALETTE_GetTileGroupID(mapscreen::kGroupTile), 0);  // the tile pack still served
    EXPECT_EQ(MAPPALETTE_GetFeatureGroupID(mapscreen::kFeatureGroup), -1);
}

TEST_F(Palettes, OneSpriteTakesEachMapsPaletteAndSpritesInNoGroupKeepTheirOwn) {
    MapRecord r(30, 20, 0);
    r.Cell(1, 1, mapscreen::kGroupTile);
    r.Features(2, {2, 0, 0, 0});
    r.Group(0).Entry(4, 3, 3, mapscreen::kFeatureGroup).Entry(4, 5, 3, mapscreen::kFeatureSquare);
    PutMaps({r.Build(), r.Build()});
    SetColourRow(1, 1);
    for (int map : {0, 1, 0}) {
        SCOPED_TRACE(map);
        MAP_UnloadTile();
        MAPFEATURESYSTEM_Destroy();
        MAP_Load(static_cast<uint32_t>(map));
        ASSERT_EQ(MAP_nID, map);
        DrawAll();
        EXPECT_EQ(Px(20, 20), mapscreen::GroupColour(map));   // the group tile
        EXPECT_EQ(Px(40, 20), mapscreen::TileColour(0));      // a tile in no group
        EXPECT_EQ(Px(56, 53), mapscreen::GroupColour(map));   // the group feature at (56, 56)
        EXPECT_EQ(Px(88, 53), mapscreen::FeatureColour(mapscreen::kFeatureSquare));
    }
}

TEST_F(Palettes, OneTileThatFailsUnloadsEveryTileSpriteAndPaletteButKeepsTheTileList) {
    MAP_nID = 0;
    const uint32_t good[] = {0, mapscreen::kGroupTile};
    ASSERT_EQ(MAP_LoadTile(good, 2), 1);
    EXPECT_NE(MAP_pTileSprite, nullptr);
    EXPECT_EQ(MAPPALETTE_pTilePalette[0].nCount, 2);
    const uint32_t bad[] = {0, mapscreen::kGroupTile, 500};
    MAP_nTileCount = 3;
    EXPECT_EQ(MAP_LoadTile(bad, 3), 0);
    EXPECT_EQ(MAP_pTileSprite, nullptr);
    EXPECT_EQ(MAPPALETTE_pTilePalette[0].nCount, 0);
    EXPECT_EQ(MAP_nTileCount, 3u);
    MAP_UnloadTile();
    EXPECT_EQ(MAP_nTileCount, 0u);

    // A palette the row names that the pack lacks fails the set as well.
    colour_rows[0] = 99;
    EXPECT_EQ(MAP_LoadTile(good, 2), 0);
    EXPECT_EQ(MAP_pTileSprite, nullptr);
    // A map without tiles loads nothing and succeeds.
    colour_rows[0] = mapscreen::kTilePaletteSet0;
    EXPECT_EQ(MAP_LoadTile(good, 0), 1);
    EXPECT_EQ(MAP_pTileSprite, nullptr);
}

}  // namespace
