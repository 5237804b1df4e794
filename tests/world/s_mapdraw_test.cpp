// Map drawing on a 480 x 320 software screen: the saved ground restored, scrolled with only the
// uncovered strips painted, or repainted after a jump; small maps centred between fading black
// bars; shadow tiles and shadow features with the option; layer and top tiles; the middle
// layer's order at one foot line; hidden monsters; the node pool's limit; sepia; quest markers.
#include <gtest/gtest.h>

#include <vector>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/main.h"
#include "gamestate/gamestate_play.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "map_screen_fixture.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_objview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

using mapscreen::MapScreen;
using testsupport::MapRecord;

// A map whose cells take the plain tiles in a pattern, so that any shift shows.
MapRecord Patterned(int w, int h) {
    MapRecord r(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) r.Cell(x, y, static_cast<uint32_t>((x + 3 * y + (x / 5)) % mapscreen::kPlainTiles));
    return r;
}

class MapDraw : public MapScreen {
protected:
    // The frame a full repaint of the current view gives.
    static std::vector<uint16_t> Repainted() {
        MAP_nPaintType = MAP_PAINT_ALL;
        MAP_DrawBase();
        return Screen();
    }
};

TEST_F(MapDraw, AScrollPaintsOnlyTheUncoveredStripsAndMatchesARepaint) {
    Load(Patterned(72, 64));
    const struct {
        int dx, dy;
    } moves[] = {{5, 0}, {-5, 0}, {0, 5}, {0, -7}, {3, 4}, {-16, 17}};
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.dx << "," << m.dy);
        MAP_SetFocus(600, 500);
        MAP_nPaintType = MAP_PAINT_ALL;
        MAP_DrawBase();
        // A mark in the saved ground: what is copied keeps it, what is painted does not.
        SetBack(240, 160, 0x1234);
        MAP_SetFocus(600 + m.dx, 500 + m.dy);
        EXPECT_EQ(MAP_nPaintType, MAP_PAINT_SCROLL);
        EXPECT_EQ(MAP_nScrollDX, -m.dx);
        EXPECT_EQ(MAP_nScrollDY, -m.dy);
        MAP_DrawBase();
        EXPECT_EQ(MAP_nPaintType, MAP_PAINT_RESTORE);
        const std::vector<uint16_t> scrolled = Screen();
        EXPECT_EQ(scrolled[static_cast<size_t>((160 - m.dy) * 480 + 240 - m.dx)], 0x1234);
        std::vector<uint16_t> repaint = Repainted();
        repaint[static_cast<size_t>((160 - m.dy) * 480 + 240 - m.dx)] = 0x1234;
        EXPECT_EQ(scrolled, repaint);
    }
}

TEST_F(MapDraw, TwoFocusChangesInOneFrameScrollTheSavedGroundOnceByTheirSum) {
    Load(Patterned(72, 64));
    MAP_SetFocus(600, 500);
    Repainted();
    MAP_SetFocus(603, 500);
    MAP_SetFocus(610, 496);
    EXPECT_EQ(MAP_nScrollDX, -10);
    EXPECT_EQ(MAP_nScrollDY, 4);
    MAP_DrawBase();
    const std::vector<uint16_t> scrolled = Screen();
    EXPECT_EQ(scrolled, Repainted());
}

TEST_F(MapDraw, AJumpOfAScreenOrMoreRepaintsEverything) {
    Load(Patterned(72, 64));
    const struct {
        int dx, dy, paint;
    } cases[] = {{479, 0, MAP_PAINT_SCROLL}, {480, 0, MAP_PAINT_ALL}, {-480, 0, MAP_PAINT_ALL},
                 {0, 319, MAP_PAINT_SCROLL}, {0, 320, MAP_PAINT_ALL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        MAP_SetFocus(c.dx < 0 ? 900 : 300, 300);
        Repainted();
        SetBack(10, 10, 0x1234);
        MAP_SetFocus(MAP_nFocusX + c.dx, MAP_nFocusY + c.dy);
        EXPECT_EQ(MAP_nPaintType, c.paint);
        MAP_DrawBase();
        const std::vector<uint16_t> drawn = Screen();
        EXPECT_EQ(drawn, Repainted());
    }
}

TEST_F(MapDraw, RestoreShowsTheSavedGroundAndNoMapDrawsNothing) {
    Load(Patterned(40, 30));
    MAP_DrawBase();
    const std::vector<uint16_t> ground = Screen();
    EXPECT_FALSE(isSaveLcdOn);  // the ground's copy is no saved screen of a sub-state
    Fill(0x5555);
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_RESTORE);
    MAP_DrawBase();
    EXPECT_EQ(Screen(), ground);

    MAP_Initialize();
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_NONE);
    Fill(0x5555);
    MAP_DrawBase();
    EXPECT_EQ(Px(100, 100), 0x5555);
}

TEST_F(MapDraw, ASmallMapIsCentredBetweenBlackBarsAndItsSidesFade) {
    MapRecord r(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) r.Cell(x, y, 1);
    Load(r);
    Fill(0x5555);
    DrawAll();
    EXPECT_EQ(MAP_nDisplayBX, 80);
    EXPECT_EQ(MAP_nDisplayBY, 80);
    const uint16_t tile = mapscreen::TileColour(1);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Px(80 + i, 120), Alpha(tile, 0, 100 - 6 * i));
        EXPECT_EQ(Px(399 - i, 120), Alpha(tile, 0, 100 - 6 * i));
    }
    EXPECT_EQ(Px(96, 120), tile);
    EXPECT_EQ(Px(383, 239), tile);
    for (auto [x, y] : {std::pair{79, 120}, {0, 0}, {400, 120}, {479, 319}, {200, 79}, {200, 240}, {200, 319}})
        EXPECT_EQ(Px(x, y), 0) << x << "," << y;
}

TEST_F(MapDraw, ShadowTilesAndShadowFeaturesAppearOnlyWithTheOption) {
    MapRecord r(10, 10, 7);
    r.Features(2, {0, 1, 1, 0});
    r.Group(1).Entry(0, 2, 2, mapscreen::kShadowTile).Entry(4, 5, 5, mapscreen::kFeatureShadow);
    r.Group(2).Entry(4, 7, 7, mapscreen::kFeatureShadow);
    r.Group(3).Entry(4, 1, 8, mapscreen::kFeatureBig);  // layer 3: kept, never drawn
    Load(r);
    // The 160 x 160 map is centred at (160, 80): cell (2, 2) from (192, 112), the features at
    // map pixels (88, 88) and (120, 120).
    const uint16_t ground = mapscreen::TileColour(7);
    const uint16_t shade = mapscreen::FeatureColour(mapscreen::kFeatureShadow);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Options(on, false);
        MAP_nPaintType = MAP_PAINT_ALL;
        DrawAll();
        EXPECT_EQ(Px(200, 120), on ? Blend(ground, mapscreen::TileColour(mapscreen::kShadowTile), 1) : ground);
        EXPECT_EQ(Px(248, 168), on ? Blend(ground, shade, 1) : ground);
        EXPECT_EQ(Px(280, 200), on ? Blend(ground, shade, 1) : ground);
        EXPECT_EQ(Px(200, 130), ground);  // the cell under cell (2, 2): no shadow tile
        EXPECT_EQ(Px(184, 214), ground);  // where the layer-3 feature would stand
    }
}

TEST_F(MapDraw, LayerTilesAreDrawnInOrderUpToTheFirstEmptySlot) {
    MapRecord r(10, 10, 7);
    r.Group(0).Entry(0, 3, 3, mapscreen::kLayerTileA).Entry(0, 3, 3, mapscreen::kLayerTileB).Entry(0, 3, 3, mapscreen::kLayerTileC);
    Load(r);
    const int sx = 160 + 48, sy = 80 + 48;
    DrawAll();
    EXPECT_EQ(MAP_nLayerTile[3][3][3], MAP_NO_TILE);
    EXPECT_EQ(Px(sx + 1, sy + 1), mapscreen::TileColour(mapscreen::kLayerTileA));
    EXPECT_EQ(Px(sx + 7, sy + 7), mapscreen::TileColour(mapscreen::kLayerTileB));
    EXPECT_EQ(Px(sx + 13, sy + 13), mapscreen::TileColour(mapscreen::kLayerTileC));
    EXPECT_EQ(Px(sx + 2, sy + 12), mapscreen::TileColour(7));
    // An empty second slot hides the third.
    MAP_nLayerTile[3][3][1] = MAP_NO_TILE;
    MAP_nPaintType = MAP_PAINT_ALL;
    DrawAll();
    EXPECT_EQ(Px(sx + 1, sy + 1), mapscreen::TileColour(mapscreen::kLayerTileA));
    EXPECT_EQ(Px(sx + 13, sy + 13), mapscreen::TileColour(7));
}

TEST_F(MapDraw, AtOneFootLineRippleBackFeatureCharacterAndRippleFrontLieInThatOrder) {
    MapRecord r(30, 20, 7);
    r.Features(1, {1, 0, 0, 0});
    r.Group(0).Entry(4, 12, 6, mapscreen::kFeatureBig);  // standing at (200, 104)
    Load(r);
    Character(200, 104);
    Ripple(200, 104, 0);
    DrawAll();
    const uint16_t ground = mapscreen::TileColour(7), feature = mapscreen::FeatureColour(mapscreen::kFeatureBig);
    const uint16_t ripple = mapscreen::RippleColour(0);
    EXPECT_EQ(Px(200, 103), mapscreen::BoxColour(0));        // the character over the feature and the back ripple
    EXPECT_EQ(Px(206, 103), feature);                        // the feature over the back ripple
    EXPECT_EQ(Px(208, 103), Alpha(ground, ripple, 75));      // the back ripple alone
    EXPECT_EQ(Px(200, 104), Alpha(0, ripple, 75));           // the front ripple over the character's outline
    EXPECT_EQ(Px(206, 104), Alpha(feature, ripple, 75));     // and over the feature
    EXPECT_EQ(Px(208, 105), Alpha(Alpha(ground, ripple, 75), ripple, 75));
}

TEST_F(MapDraw, OfTwoCharactersOnOneFootLineTheLaterRecordIsDrawnBehind) {
    Load(MapRecord(30, 20, 7));
    Character(200, 100);
    Character(206, 100);
    DrawAll();
    EXPECT_EQ(Px(202, 95), mapscreen::BoxColour(0));
    EXPECT_EQ(Px(208, 95), mapscreen::BoxColour(1));
    // One pixel lower, the second stands in front.
    CHARSYSTEM_pPool[1].y = 101;
    DrawAll();
    EXPECT_EQ(Px(202, 95), mapscreen::BoxColour(1));
}

TEST_F(MapDraw, AHiddenHostileMonsterShowsOnlyToAPartyThatSeesHidden) {
    Load(MapRecord(30, 20, 7));
    CHARACTER* player = Character(100, 100);
    player->nSide = CHAR_SIDE_PLAYER;
    PARTY_pChar[0] = player;
    PLAYER_pActivePlayer = player;
    CHARACTER* monster = Character(200, 100);
    monster->nSide = CHAR_SIDE_HOSTILE;
    monster->nStateMask = 1u << 6;
    CHARACTER* friendly = Character(300, 100);
    friendly->nStateMask = 1u << 6;  // hidden but not hostile: drawn
    DrawAll();
    EXPECT_EQ(Px(200, 95), mapscreen::TileColour(7));
    EXPECT_NE(Px(300, 95), mapscreen::TileColour(7));
    player->nStateMask = 1u << 7;
    DrawAll();
    EXPECT_NE(Px(200, 95), mapscreen::TileColour(7));
    player->nSituation = CHAR_SITUATION_PARKED;  // only active members see
    DrawAll();
    EXPECT_EQ(Px(200, 95), mapscreen::TileColour(7));
}

TEST_F(MapDraw, CharactersStandOnTheirShadowsAndLowerOnWater) {
    Load(MapRecord(30, 20, 7));
    Character(100, 100);
    CHARACTER* water = Character(200, 100);
    water->bOnWater = 1;
    CHARACTER* parked = Character(300, 100);
    parked->nSituation = CHAR_SITUATION_PARKED;
    DrawAll();
    const uint16_t ground = mapscreen::TileColour(7);
    EXPECT_EQ(Px(100, 100), 0);                                             // the box's outline on the foot line
    EXPECT_EQ(Px(100, 101), Alpha(ground, mapscreen::ShadowColour(), 50));  // the shadow under it
    EXPECT_EQ(Px(100, 102), ground);
    EXPECT_EQ(Px(200, 102), mapscreen::BoxColour(1));  // on water: 3 px lower
    EXPECT_EQ(Px(200, 103), 0);
    EXPECT_EQ(Px(200, 89), ground);
    EXPECT_EQ(Px(300, 95), ground);  // parked characters are not drawn
}

TEST_F(MapDraw, BeyondFiveHundredAndTwelveObjectsAFrameTheRestIsNotDrawn) {
    MapRecord r(30, 20, 7);
    r.Features(560, {560, 0, 0, 0});
    for (int y = 0; y < 20; ++y)
        for (int x = 1; x < 29; ++x) r.Entry(4, x, y, mapscreen::kFeatureDot);  // clear of the fading edges
    Load(r);
    for (int frame = 0; frame < 2; ++frame) {
        DrawAll();
        int dots = 0;
        for (uint16_t p : Screen()) dots += p == mapscreen::FeatureColour(mapscreen::kFeatureDot);
        EXPECT_EQ(dots, 512);
        int free = 0;
        for (OBJVIEW* n = OBJVIEWPOOL_pListPool; n != nullptr; n = n->pNext) ++free;
        EXPECT_EQ(free, 512);  // every node back after the frame
    }
}

TEST_F(MapDraw, TopTilesCoverCharactersOnlyWhereTheMapHasThem) {
    MapRecord r(30, 20, 7);
    r.Group(3).Entry(0, 4, 4, mapscreen::kTopTile);
    Load(r);
    Character(72, 72);  // the centre of cell (4, 4)
    DrawAll();
    EXPECT_EQ(Px(70, 70), mapscreen::TileColour(mapscreen::kTopTile));
    MAP_bTopTile = 0;
    DrawAll();
    EXPECT_EQ(Px(70, 70), mapscreen::BoxColour(0));
}

TEST_F(MapDraw, TheSceneEffectDrawsTheMapInSepiaAndTakesTheToneOffAgain) {
    Load(MapRecord(30, 20, 3));
    GAMESTATE_DrawPlay();
    EXPECT_EQ(Px(50, 50), mapscreen::TileColour(3));
    MAP_SetEffect(1);
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_ALL);
    GAMESTATE_DrawPlay();
    EXPECT_EQ(GRP_nColorToneCount, 0);
    uint16_t toned = 0;
    const uint16_t plain = mapscreen::TileColour(3);
    GRP_AddColorTone(1, 0);
    GRP_ApplyColorTone(&toned, &plain, 1);
    GRP_RemoveColorTone();
    ASSERT_NE(toned, plain);
    EXPECT_EQ(Px(50, 50), toned);
    EXPECT_EQ(Back(50, 50), toned);  // the saved ground is toned too
    MAP_SetEffect(0);
    GAMESTATE_DrawPlay();
    EXPECT_EQ(Px(50, 50), plain);
}

TEST_F(MapDraw, QuestMarkersStandOverTheirExitsAndNeverAboveRowTwenty) {
    Load(MapRecord(30, 20, 7));
    const MAPQUESTLINK markers[] = {{1, 100, 10}, {-1, 200, 100}, {2, 300, 150}};
    for (const MAPQUESTLINK& m : markers) MAPSYSTEM_pQuestLink[MAPSYSTEM_nQuestLinkCount++] = m;
    g_nGlobalFrame = 7;
    DrawAll();
    EXPECT_EQ(Px(100, 17), mapscreen::MarkerColour());
    EXPECT_EQ(Px(100, 8), mapscreen::TileColour(7));
    EXPECT_EQ(Px(200, 97), mapscreen::TileColour(7));  // a removed marker
    EXPECT_EQ(Px(300, 147), mapscreen::MarkerColour());
}

TEST_F(MapDraw, WithoutTheMarkersAnimationNoMarkerIsDrawn) {
    file_packs[1] = sprtest::Bytes{};
    Install();
    Load(MapRecord(30, 20, 7));
    MAPSYSTEM_pQuestLink[MAPSYSTEM_nQuestLinkCount++] = MAPQUESTLINK{1, 100, 100};
    g_nGlobalFrame = 7;
    DrawAll();
    EXPECT_EQ(Px(100, 97), mapscreen::TileColour(7));
}

TEST(DrawOrder, EqualKeysPutTheLaterNodeFirstAndAFullPoolGivesNone) {
    OBJVIEW nodes[5] = {};
    const uint32_t keys[5] = {(10u << 8) | 2, (10u << 8) | 1, (10u << 8) | 2, (9u << 8) | 255, 0xFFFFFF00u};
    OBJVIEW* list = nullptr;
    for (int i = 0; i < 5; ++i) {
        nodes[i].nKey = keys[i];
        OBJVIEWPOOL_AddOrder(&list, &nodes[i]);
    }
    std::vector<OBJVIEW*> order;
    for (OBJVIEW* n = list; n != nullptr; n = n->pNext) order.push_back(n);
    EXPECT_EQ(order, (std::vector<OBJVIEW*>{&nodes[3], &nodes[1], &nodes[2], &nodes[0], &nodes[4]}));
    EXPECT_EQ(OBJVIEWPOOL_PopHead(&list), &nodes[3]);

    OBJVIEWPOOL_Reset();  // no pool made: nothing to allocate
    EXPECT_EQ(OBJVIEWPOOL_Allocate(), nullptr);
}

}  // namespace
