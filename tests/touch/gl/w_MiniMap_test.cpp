// The mini map over real GL: picture sizes and scales of a large and a small map, the pull from
// the screen's right edge, the marks of an NPC with something for the player, the active player,
// an exit and a quest place; and the portrait holder loading a file once and releasing it for
// another.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "character/s_character.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "touch/gl/touch_fixture.h"
#include "touch/w_MiniMap.h"
#include "touch/w_Portrait.h"
#include "world/s_map.h"
#include "world/s_mapview.h"

namespace {

using touchtest::Draws;
using touchtest::HasBox;

// Each test gets the first mini map buffer, no blocking cells, no exits and no quest links; the
// quest link pointer is kept so tests can point it at a local array and TearDown restores it.
class MiniMap : public touchtest::TouchGl {
protected:
    void SetUp() override {
        TouchGl::SetUp();
        MiniMap_Reset();
        MiniMap_CreateFirst();
        ASSERT_NE(gMinimap.pBuffer, nullptr);
        std::memset(MAP_nBaseInfo, 0, sizeof MAP_nBaseInfo);
        g_nMapLinkAreaCount = 0;
        savedQuestLink = MAPSYSTEM_pQuestLink;
        MAPSYSTEM_pQuestLink = nullptr;
        MAPSYSTEM_nQuestLinkCount = 0;
    }
    void TearDown() override {
        MiniMap_Destroy();
        MiniMap_Reset();
        Portrait_Unload();
        MAPSYSTEM_pQuestLink = savedQuestLink;
        MAPSYSTEM_nQuestLinkCount = 0;
        g_nMapLinkAreaCount = 0;
        MAP_nW = MAP_nH = 0;
        TouchGl::TearDown();
    }
    // MiniMap_Create computes the picture, scale and place from the map size and the mini map
    // button's position, so both are set before it.
    static void Build(uint32_t w, uint32_t h, int32_t buttonX, int32_t buttonY) {
        MAP_nW = w;
        MAP_nH = h;
        gVpControl[VP_MINIMAP].x = buttonX;
        gVpControl[VP_MINIMAP].y = buttonY;
        MiniMap_Create();
    }
    MAPQUESTLINK* savedQuestLink = nullptr;
};

TEST_F(MiniMap, PictureSizeScaleAndPlace) {
    struct Case {
        uint32_t w, h;
        int picW, picH, scale, dispW, dispH;
        int buttonX, buttonY, x, y;
    } cases[] = {
        // The sample's button at W - 46: the enlarged map is pulled in to keep 5 pixels free.
        {72, 64, 218, 194, 42, 91, 81, 434, 3, 480 - 91 - 5, 6},
        {30, 20, 92, 62, 100, 92, 62, 100, 3, 103, 6},
        {30, 20, 92, 62, 100, 92, 62, -20, 300, 5, 320 - 62 - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " by a button at " << c.buttonX);
        Build(c.w, c.h, c.buttonX, c.buttonY);
        // The picture is 3 pixels a tile plus 2 for the frame: 72 x 64 gives 218 x 194; scale 42
        // shrinks it to 218 * 42 / 100 = 91 by 194 * 42 / 100 = 81.
        EXPECT_EQ(gMinimap.nPicW, c.picW);
        EXPECT_EQ(gMinimap.nPicH, c.picH);
        EXPECT_EQ(gMinimap.nScale, c.scale);
        EXPECT_EQ(gMinimap.nDispW, c.dispW);
        EXPECT_EQ(gMinimap.nDispH, c.dispH);
        // A button at -20, 300 puts the small map at x 5 and y 320 - 62 - 10 = 248, kept on the
        // screen.
        EXPECT_EQ(gMinimap.x, c.x);
        EXPECT_EQ(gMinimap.y, c.y);
        ASSERT_NE(gMinimap.texture, nullptr);
        const Draws d = Record([] { MiniMap_Draw(0, 0); });
        EXPECT_TRUE(HasBox(d, c.x, c.y, c.dispW, c.dispH)) << "the picture at its display size";
        // The draw must leave the global scale at 100.
        EXPECT_EQ(GRPX_Scale, 100);
    }
}

TEST_F(MiniMap, ThePictureHasItsFrameGroundAndWalls) {
    MAP_nBaseInfo[2][3] = 0xFF;  // a blocked cell, whatever the blocking bits are
    Build(10, 8, 100, 3);
    auto pixel = [](int x, int y) {
        // 4 bytes a pixel, in rows of MINIMAP_TEXTURE_SIZE pixels.
        const uint8_t* p = gMinimap.pBuffer + (y * MINIMAP_TEXTURE_SIZE + x) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(5, 0), (std::array<int, 4>{182, 255, 255, 76})) << "the top row of the frame";
    EXPECT_EQ(pixel(0, 5), (std::array<int, 4>{182, 255, 255, 76}));
    // The 10 x 8 map is 10 * 3 + 2 = 32 pixels wide, so column 31 is the right frame.
    EXPECT_EQ(pixel(31, 5), (std::array<int, 4>{182, 255, 255, 76})) << "the last pixel of a row";
    EXPECT_EQ(pixel(5, 5), (std::array<int, 4>{179, 200, 200, 76})) << "ground";
    ASSERT_EQ(MAP_IsBlocking(3, 2), 1);
    // The tile at column 3, row 2 covers pixels 10 to 12 across and 7 to 9 down, past the 1-pixel
    // frame; pixel 13 is ground again.
    EXPECT_EQ(pixel(3 * 3 + 1, 2 * 3 + 1), (std::array<int, 4>{0, 0, 0, 191})) << "the wall's square";
    EXPECT_EQ(pixel(3 * 3 + 3, 2 * 3 + 3), (std::array<int, 4>{0, 0, 0, 191}));
    EXPECT_EQ(pixel(3 * 3 + 4, 2 * 3 + 1), (std::array<int, 4>{179, 200, 200, 76}));
    EXPECT_EQ(pixel(32, 5)[3], 0) << "nothing past the picture";
}

TEST_F(MiniMap, MarksOfNpcsThePlayerExitsAndQuestPlaces) {
    Build(30, 20, 100, 3);
    const int mx = gMinimap.x, my = gMinimap.y;  // scale 100: 3 pixels a tile
    CHARACTER* npc = CHARSYSTEM_Allocate();
    CHARACTER* quiet = CHARSYSTEM_Allocate();
    CHARACTER* hero = CHARSYSTEM_Allocate();
    ASSERT_NE(hero, nullptr);
    for (CHARACTER* c : {npc, quiet}) {
        c->nSituation = CHAR_SITUATION_ACTIVE;
        c->nKind = CHAR_KIND_NPC;
    }
    // Positions are 16 world units a tile: the NPC at tile (5, 4) marks at (15, 12); the hero at x
    // 168 is tile 10 and marks at 30.
    npc->x = 5 * 16;
    npc->y = 4 * 16;
    npc->nInfoState = 2;  // something for the player: the shop mark
    quiet->x = 8 * 16;
    quiet->y = 8 * 16;
    quiet->nInfoState = 1;  // nothing to mark
    hero->nSituation = CHAR_SITUATION_ACTIVE;
    hero->x = 10 * 16 + 8;
    hero->y = 6 * 16;
    PLAYER_pActivePlayer = hero;
    // The exit's centre tile is 20 + 2 / 2 = 21, 10 + 4 / 2 = 12, so its mark is at (63, 36), 1
    // higher at frame 0.
    g_rtMapLinkAreaList[0] = UTILRECT{20, 10, 2, 4};
    g_nMapLinkAreaCount = 1;
    // The quest at (48, 32) is tile (3, 2), marked at (9, 6); the entry with -1 draws nothing.
    MAPQUESTLINK quests[2] = {{7, 48, 32}, {-1, 0, 0}};
    MAPSYSTEM_pQuestLink = quests;
    MAPSYSTEM_nQuestLinkCount = 2;
    // Frame 0 fixes the exit mark's bob.
    g_nGlobalFrame = 0;

    const Draws d = Record([] { MiniMap_Draw(0, 0); });
    auto mark = [&](int part, int x, int y) {
        const IMGLOC* loc = IMGSYS_GetLoc(3, part);
        return HasBox(d, x + loc->ox, y + loc->oy, loc->w, loc->h);
    };
    EXPECT_TRUE(mark(4, mx + 15, my + 12)) << "the NPC's shop mark";
    EXPECT_TRUE(mark(0, mx + 30, my + 18)) << "the player";
    EXPECT_TRUE(mark(1, mx + 21 * 3, my + 12 * 3 - 1)) << "the exit at its area's centre, bobbing";
    EXPECT_TRUE(mark(3, mx + 9, my + 6)) << "the quest place";
    EXPECT_EQ(d.size(), 5u) << "picture and four marks: the quiet NPC and the removed quest show nothing";
    EXPECT_EQ(MiniMap_GetNpcState(1), -1);
    EXPECT_EQ(MiniMap_GetNpcState(3), 2);
    EXPECT_EQ(MiniMap_GetNpcState(4), 5);
    EXPECT_EQ(MiniMap_GetNpcState(5), 3);
    // The active player is cleared so it does not point at this test's hero afterwards.
    PLAYER_pActivePlayer = nullptr;
}

TEST_F(MiniMap, APortraitFileIsLoadedOnceAndReleasedForAnother) {
    Portrait_Unload();
    Portrait_Draw(0, 10, 300, 0, 0, 0, 0);
    ASSERT_EQ(Portrait_nLoadedFileID, 0);
    SGL_Texture* first = gImgPortrait.pTexture;
    ASSERT_NE(first, nullptr);
    // A second draw of file 0 with other parts reuses the texture and draws two pictures.
    const Draws again = Record([] { Portrait_Draw(0, 10, 300, 1, 2, 0, 0); });
    EXPECT_EQ(gImgPortrait.pTexture, first) << "the same file is not loaded again";
    EXPECT_EQ(again.size(), 2u) << "the body and the expression";
    Portrait_Draw(1, 10, 300, 0, 0, 0, 0);
    EXPECT_EQ(Portrait_nLoadedFileID, 1);
    EXPECT_NE(gImgPortrait.pTexture, nullptr);
    Portrait_Draw(99, 10, 300, 0, 0, 0, 0);  // no such row: nothing loaded or released
    EXPECT_EQ(Portrait_nLoadedFileID, 1);
    // The NPC kind's menu portrait for 2 loads file 7 over file 1.
    Portrait_DrawUI(CHAR_KIND_NPC, 2, 10, 300);  // the merchant's menu portrait
    EXPECT_EQ(Portrait_nLoadedFileID, 7);
}

}  // namespace
