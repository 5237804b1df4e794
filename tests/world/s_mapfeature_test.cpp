// Map features: the pool's layers and their declared counts, the distinct-id list, the blocking
// area of a feature, and the loading of their sprites.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/i_util.h"
#include "map_screen_fixture.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_mappalette.h"

namespace {

using mapscreen::MapScreen;

// Uses the MapScreen fixture as it is, adding nothing of its own.
class Features : public MapScreen {};

TEST_F(Features, TheAreaOfAFeatureReachesItsRowsExtentsAroundItsPosition) {
    // Each row is four signed bytes read as left, right, up and down reaches: row 4 gives left
    // 100-10=90, right 100+6=106, top 200-20=180 and bottom 200+2=202.
    const int8_t extents[2][4] = {{10, 6, 20, 2}, {-3, 4, 0, -1}};
    // feature_rows holds four bytes per id, so the row of id n starts at byte n*4.
    std::memcpy(&feature_rows[4 * 4], extents[0], 4);
    std::memcpy(&feature_rows[5 * 4], extents[1], 4);
    MAPFEATURE f{};
    RECT rect{};
    f.nID = 4;
    MAPFEATURE_GetAreaRect(&f, 100, 200, &rect);
    EXPECT_EQ(rect.left, 90);
    EXPECT_EQ(rect.top, 180);
    EXPECT_EQ(rect.right, 106);
    EXPECT_EQ(rect.bottom, 202);
    // Negative reaches cross to the other side of the position: row 5 puts left at 100+3=103 and
    // bottom at 200-1=199.
    f.nID = 5;
    MAPFEATURE_GetAreaRect(&f, 100, 200, &rect);
    EXPECT_EQ(rect.left, 103);
    EXPECT_EQ(rect.right, 104);
    EXPECT_EQ(rect.bottom, 199);
    f.nID = 200;  // no row: a point
    MAPFEATURE_GetAreaRect(&f, 100, 200, &rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.bottom, 200);
}

TEST_F(Features, LayersHoldAtMostTheirDeclaredCountsWithinThePool) {
    // One pool of five records is shared by every layer.
    ASSERT_EQ(MAPFEATURESYSTEM_Create(5), 1);
    const struct {
        int layer, count, result, first, kept;
    } layers[] = {{0, 2, 1, 0, 2}, {1, 0, 1, 2, 0}, {2, 4, 1, 2, 3}, {3, 9, 1, 5, 0}, {4, 1, 0, 0, 0}, {-1, 1, 0, 0, 0}};
    // Layers take consecutive runs of the pool in the order they are added, and a count past what
    // remains is cut: layer 2 asks for 4 from index 2 and keeps 3, layer 3 starts at 5 with none,
    // and layers outside 0..3 are refused.
    for (const auto& l : layers) {
        SCOPED_TRACE(l.layer);
        EXPECT_EQ(MAPFEATURESYSTEM_AddLayer(l.layer, l.count), l.result);
        if (l.result == 0) continue;
        EXPECT_EQ(MAPFEATURESYSTEM_pLayer[l.layer].nFirst, l.first);
        EXPECT_EQ(MAPFEATURESYSTEM_pLayer[l.layer].nCount, l.kept);
        EXPECT_EQ(MAPFEATURESYSTEM_GetEndMapfeature(l.layer) - MAPFEATURESYSTEM_GetBeginMapfeature(l.layer), l.kept);
    }
    const struct {
        int layer, result;
    } adds[] = {{0, 1}, {2, 1}, {0, 1}, {0, 0}, {2, 1}, {2, 1}, {2, 0}, {1, 0}, {3, 0}, {4, 0}, {-1, 0}, {16, 0}};
    // Each add lies 16 pixels lower, so a feature's y shows which add made it: layer 0 takes 8 and
    // 40 and refuses 56, layer 2 takes 24, 72 and 88 and refuses 104.
    int y = 8;
    for (const auto& a : adds) {
        SCOPED_TRACE(testing::Message() << a.layer << " at " << y);
        EXPECT_EQ(MAPFEATURESYSTEM_Add(a.layer, 24, y, 3, 1), a.result);
        y += 16;
    }
    const MAPFEATURE* second = MAPFEATURESYSTEM_GetMapfeature(0, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->y, 40);
    // The key holds y above a low byte that carries Add's last argument, here 1.
    EXPECT_EQ(second->nKey, (40u << 8) | 1);
    EXPECT_EQ(MAPFEATURESYSTEM_GetMapfeature(0, 2), nullptr);
    EXPECT_EQ(MAPFEATURESYSTEM_GetMapfeature(2, 2)->y, 88);

    // Declared records never filled are cleared; no pool takes no feature.
    ASSERT_EQ(MAPFEATURESYSTEM_Create(4), 1);
    MAPFEATURESYSTEM_AddLayer(0, 4);
    MAPFEATURESYSTEM_Add(0, 24, 24, 3, 0);
    // Index 3 is within the declared count of 4 although only index 0 was ever added.
    const MAPFEATURE* unfilled = MAPFEATURESYSTEM_GetMapfeature(0, 3);
    ASSERT_NE(unfilled, nullptr);
    EXPECT_EQ(unfilled->x + unfilled->y + unfilled->nKey + unfilled->nSprite + unfilled->nID, 0u);
    ASSERT_EQ(MAPFEATURESYSTEM_Create(0), 1);
    // An empty pool still accepts the layer but gives it no records, so Add fails and the layer
    // has no first record.
    EXPECT_EQ(MAPFEATURESYSTEM_AddLayer(0, 3), 1);
    EXPECT_EQ(MAPFEATURESYSTEM_pLayer[0].nCount, 0);
    EXPECT_EQ(MAPFEATURESYSTEM_Add(0, 24, 24, 3, 0), 0);
    EXPECT_EQ(MAPFEATURESYSTEM_GetBeginMapfeature(0), nullptr);
}

TEST_F(Features, DistinctIdsAreListedInOrderOfFirstUseUpTo256) {
    ASSERT_EQ(MAPFEATURESYSTEM_Create(300), 1);
    MAPFEATURESYSTEM_AddLayer(0, 300);
    // Ids 0x3FF down to 0x300 make 256 distinct ids; the list keeps the order of first use, so
    // 0x3FF comes first.
    for (int id = 255; id >= 0; --id) ASSERT_EQ(MAPFEATURESYSTEM_Add(0, 24, 24, id + 0x300, 0), 1);
    EXPECT_EQ(MAPFEATURESYSTEM_nFeatureSize, 256);
    EXPECT_EQ(MAPFEATURESYSTEM_pFeatureID[0], 255 + 0x300);
    EXPECT_EQ(MAPFEATURESYSTEM_Add(0, 24, 40, 5 + 0x300, 0), 1);  // a known id
    // A known id reuses its place in the list: 0x305 was the 251st id added, index 250, and that
    // index becomes its sprite.
    EXPECT_EQ(MAPFEATURESYSTEM_GetMapfeature(0, 256)->nSprite, 250);
    EXPECT_EQ(MAPFEATURESYSTEM_GetMapfeature(0, 256)->nID, 5);  // the row: the id's low 8 bits
    EXPECT_EQ(MAPFEATURESYSTEM_Add(0, 24, 56, 2000, 0), 0);  // a 257th id and its feature are left out
    // nUsed counts the 256 features plus the one with a known id; the refused id 2000 adds
    // nothing.
    EXPECT_EQ(MAPFEATURESYSTEM_pLayer[0].nUsed, 257);
}

TEST_F(Features, OneSpriteThatFailsUnloadsEveryFeatureSpriteAndPalette) {
    MAP_nID = 0;
    ASSERT_EQ(MAPFEATURESYSTEM_Create(3), 1);
    MAPFEATURESYSTEM_AddLayer(0, 3);
    MAPFEATURESYSTEM_Add(0, 24, 24, mapscreen::kFeatureSquare, 0);
    MAPFEATURESYSTEM_Add(0, 40, 24, mapscreen::kFeatureGroup, 0);
    // The two distinct ids load, and the feature palette then holds two entries.
    ASSERT_EQ(MAPFEATURESYSTEM_Load(), 1);
    EXPECT_NE(MAPFEATURE_GetSprite(MAPFEATURESYSTEM_GetMapfeature(0, 1)), nullptr);
    EXPECT_EQ(MAPPALETTE_pFeaturePalette[0].nCount, 2);

    MAPFEATURESYSTEM_Add(0, 56, 24, 40, 0);  // no such entry in the pack
    // One id that cannot be loaded undoes the whole load: the sprite table, the palette entries
    // and the id list are all emptied.
    EXPECT_EQ(MAPFEATURESYSTEM_Load(), 0);
    EXPECT_EQ(MAPFEATURESYSTEM_pSprite, nullptr);
    EXPECT_EQ(MAPFEATURE_GetSprite(MAPFEATURESYSTEM_GetMapfeature(0, 0)), nullptr);
    EXPECT_EQ(MAPPALETTE_pFeaturePalette[0].nCount, 0);
    EXPECT_EQ(MAPFEATURESYSTEM_nFeatureSize, 0);
    // Destroy then frees the pool and sets its size to zero.
    MAPFEATURESYSTEM_Destroy();
    EXPECT_EQ(MAPFEATURESYSTEM_pPool, nullptr);
    EXPECT_EQ(MAPFEATURESYSTEM_nPoolSize, 0);
}

}  // namespace
