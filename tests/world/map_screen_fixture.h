// A 480 x 320 screen of the software renderer with the map system over packs and tables of the
// test's own: plain-coloured tiles and features whose pixels can be checked exactly, palette
// groups and two palette sets, the shadow, ripple and weather sprites of pack 9 and the quest
// marker's animation of pack 1. Maps are written as map.dat records and loaded as the game does.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/map_writer.h"
#include "support/sprite_pack.h"
#include "support/temp_dir.h"

struct CHARACTER;
struct GOBJ;

namespace mapscreen {

// RGB565 of 8-bit channels.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b);

// Tiles of the test tile pack (i_tile.dat).
enum {
    kPlainTiles = 8,    // tiles 0..7: one colour each (TileColour), their own palette
    kGroupTile = 8,     // one colour, listed by tile palette group 0: the map's palette chooses it
    kLayerTileA = 9,    // a 4 x 4 square at (0, 0) of the cell, the rest transparent
    kLayerTileB = 10,   // a 4 x 4 square at (6, 6)
    kLayerTileC = 11,   // a 4 x 4 square at (12, 12)
    kShadowTile = 12,   // one grey: drawn multiplied as a shadow-1 tile
    kTopTile = 13,      // an 8 x 8 square at (4, 4): a top tile
    kTileSprites = 14,  // then the six groups (14..19) and the palettes: 20 of set 0, 21 of set 1
    kTilePaletteSet0 = 20,
    kTilePaletteSet1 = 21,
};
// Features of the test feature pack (i_mapfeature.dat), each standing on its origin.
enum {
    kFeatureSquare = 0,  // 8 x 8, origin (4, 7), its own colour
    kFeatureGroup = 1,   // 8 x 8, origin (4, 7), feature palette group 0
    kFeatureShadow = 2,  // 12 x 4 grey, origin (6, 2): drawn multiplied
    kFeatureBig = 3,     // 16 x 16, origin (8, 15)
    kFeatureDot = 4,     // 1 x 1, origin (0, 0)
    kFeatureSprites = 5, // then the two groups (5, 6) and the palettes: 7 of set 0, 8 of set 1
    kFeaturePaletteSet0 = 7,
    kFeaturePaletteSet1 = 8,
};

uint16_t TileColour(int tile);     // the colour of tiles 0..7 and of the layer, shadow and top tiles
uint16_t FeatureColour(int id);    // the colour of the features with their own palette
uint16_t GroupColour(int set);     // the tile and feature group colour of palette set 0 or 1
uint16_t RippleColour(int step);   // ripple sprites 156..158 (20 x 6, origin (10, 3))
uint16_t WeatherColour(int kind);  // weather sprites 159..162 (8 x 8, origin (0, 0))
uint16_t ShadowColour();           // the characters' shadow, sprite 154 (8 x 4, origin (4, 2))
uint16_t MarkerColour();           // the quest marker's one frame (6 x 6, origin (3, 6))
// The fill of the box test character i stands as (10 x 14 on its foot, outlined in black): pack 7's
// animation of NPC i (a fixed object), for pool records of even and odd index.
uint16_t BoxColour(int i);

// The pools and systems the staged loader makes for maps and their drawing: the character pool,
// the map system with its palette groups, the draw-order nodes, the removed-object marks and the
// ripples; no party, no player.
void CreateMapSystems();

class MapScreen : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes map.dat holding the record as map id (lower ids empty) and loads it.
    void Load(const testsupport::MapRecord& record, int id = 0);
    // Writes map.dat holding the records, record i being map i.
    void PutMaps(const std::vector<testsupport::Bytes>& records);
    // Row of the map table: the MAPCOLORBASE row of a map.
    void SetColourRow(int map, int row);
    // Graphic options: shadows and weather.
    static void Options(bool shadows, bool weather);

    // The screen and the saved ground.
    static uint16_t Px(int x, int y);
    static uint16_t Back(int x, int y);
    static void SetBack(int x, int y, uint16_t v);
    static std::vector<uint16_t> Screen();
    static void Fill(uint16_t v);
    // The pixel that results from drawing a pixel of colour over on one of colour under, under
    // a blend filter (or an alpha when filter is negative: alpha = -filter - 1).
    static uint16_t Blend(uint16_t under, uint16_t over, int filter);
    static uint16_t Alpha(uint16_t under, uint16_t over, int percent) { return Blend(under, over, -percent - 1); }

    // A character of the pool at a foot pixel, in situation 1.
    static CHARACTER* Character(int x, int y);
    // A ripple on the used list.
    static GOBJ* Ripple(int x, int y, int age);
    // Draws the ground, the middle layer and the top layer as play does.
    static void DrawAll();

    // The installed packs; tests may change them before Install.
    sprtest::Bytes tile_pack, feature_pack;
    std::vector<sprtest::Bytes> file_packs;
    void Install();

    testsupport::TempDir tmp;
    std::vector<uint8_t> map_rows, colour_rows, feature_rows, npc_rows;
};

}  // namespace mapscreen
