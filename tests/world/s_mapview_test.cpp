// The map view on a 480 x 320 screen, stepped frame by frame: the visible window and its
// clamping, scrolls and repaints, camera moves, the shake, and the cell questions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "character/s_character.h"
#include "graphics/i_graphic.h"
#include "support/engine_reset.h"
#include "world/s_map.h"
#include "world/s_player.h"

namespace {

class MapView : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        saved_w = GRP_nDisplayW;
        GRP_nDisplayW = 480;
        Map(40, 30);
    }
    void TearDown() override {
        GRP_nDisplayW = saved_w;
        std::memset(MAP_nBaseInfo, 0, sizeof MAP_nBaseInfo);
        testsupport::ResetEngine();
    }
    // A map of w x h tiles, just loaded: its information set and the view on its centre.
    static void Map(int w, int h) {
        MAP_nW = static_cast<uint32_t>(w);
        MAP_nH = static_cast<uint32_t>(h);
        MAP_nDisplayH = 320;
        MAP_bFocusMove = 0;
        MAP_InitializeShake();
        MAP_SetInformation();
        MAP_nPaintType = MAP_PAINT_ALL;
        MAP_nFocusX = MAP_nFocusY = 0;
        MAP_nScrollDX = MAP_nScrollDY = 0;
        MAP_SetFocus(w * 16 / 2, h * 16 / 2);
        MAP_nPaintType = MAP_PAINT_RESTORE;  // as after the first paint
    }
    int32_t saved_w = 0;
};

TEST_F(MapView, TheWindowFollowsTheFocusAndSmallMapsStayCentred) {
    struct Case {
        int w, h, fx, fy;
        int focus_x, focus_y, btx, etx, bx, bty, ety, by;
    } cases[] = {
        // A map 20 tiles wide: centred at x 80, every focus x 240, columns 0 to 19.
        {20, 30, 10, 200, 240, 200, 0, 19, 80, 2, 22, -8},
        {20, 30, 900, 200, 240, 200, 0, 19, 80, 2, 22, -8},
        // The smallest allowed focus, then one pixel further: the first tile moves 1 px out.
        {40, 30, 240, 160, 240, 160, 0, 29, 0, 0, 19, 0},
        {40, 30, 241, 161, 241, 161, 0, 30, -1, 0, 20, -1},
        {40, 30, 256, 176, 256, 176, 1, 30, 0, 1, 20, 0},
        // Beyond the map: clamped to the largest allowed focus.
        {40, 30, 5000, 5000, 400, 320, 10, 39, 0, 10, 29, 0},
        {40, 30, -50, -50, 240, 160, 0, 29, 0, 0, 19, 0},
        // A map 10 rows high: centred at y 80.
        {40, 10, 300, 9, 300, 160, 3, 33, -12, 0, 9, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.fx << "," << c.fy);
        Map(c.w, c.h);
        MAP_SetFocus(c.fx, c.fy);
        EXPECT_EQ(MAP_nFocusX, c.focus_x);
        EXPECT_EQ(MAP_nFocusY, c.focus_y);
        EXPECT_EQ(MAP_nDisplayBTX, c.btx);
        EXPECT_EQ(MAP_nDisplayETX, c.etx);
        EXPECT_EQ(MAP_nDisplayBX, c.bx);
        EXPECT_EQ(MAP_nDisplayBTY, c.bty);
        EXPECT_EQ(MAP_nDisplayETY, c.ety);
        EXPECT_EQ(MAP_nDisplayBY, c.by);
        if (MAP_bDisplayWOver) { EXPECT_EQ(MAP_GetScreenX(c.focus_x), 240); }  // the focus is the view's centre
    }
    Map(20, 10);
    EXPECT_EQ(MAP_bDisplayWOver + MAP_bDisplayHOver, 0);
    EXPECT_EQ(MAP_GetValidFocusX(0), 240);
    EXPECT_EQ(MAP_GetValidFocusY(1000), 160);
}

TEST_F(MapView, FocusChangesBecomeScrollsUntilTheyAreAScreenOrMore) {
    Map(72, 64);
    MAP_SetFocus(500, 400);
    MAP_nPaintType = MAP_PAINT_RESTORE;
    MAP_SetFocus(500, 400);  // no change
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_RESTORE);
    MAP_SetFocus(505, 400);
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_SCROLL);
    EXPECT_EQ(MAP_nScrollDX, -5);
    // Not yet painted: the next change is measured from the focus the saved ground shows.
    MAP_SetFocus(510, 397);
    EXPECT_EQ(MAP_nScrollDX, -10);
    EXPECT_EQ(MAP_nScrollDY, 3);
    MAP_SetFocus(510, 720);  // a screen's height from the painted focus: a full repaint
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_ALL);
    MAP_SetFocus(515, 719);  // a repaint stays a repaint
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_ALL);
}

TEST_F(MapView, ACameraMoveStepsToItsTargetAndEndsExactlyOnIt) {
    struct Case {
        int from_x, from_y, to_x, to_y, gap, frames;
    } cases[] = {
        {300, 300, 600, 300, 12, 10},  // 300 px: 30 a frame
        {600, 300, 300, 300, 12, 10},
        {300, 300, 300, 400, 12, 9},   // 100 px at 12 a frame
        {300, 300, 400, 370, 12, 11},  // along both axes: 12 a frame of the octagonal distance, 126
        {300, 300, 900, 800, 12, 11},  // long: 78 a frame, a tenth of the octagonal 787
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to_x << "," << c.to_y);
        Map(72, 64);
        MAP_SetFocus(c.from_x, c.from_y);
        MAP_SetFocusMove(c.to_x, c.to_y, c.gap);
        ASSERT_EQ(MAP_bFocusMove, 1);
        int frames = 0;
        int last_x = MAP_nFocusX, last_y = MAP_nFocusY;
        while (MAP_bFocusMove && frames < 100) {
            MAP_MoveFocus();
            ++frames;
            // Every step goes towards the target.
            EXPECT_LE(std::abs(c.to_x - MAP_nFocusX), std::abs(c.to_x - last_x));
            EXPECT_LE(std::abs(c.to_y - MAP_nFocusY), std::abs(c.to_y - last_y));
            last_x = MAP_nFocusX;
            last_y = MAP_nFocusY;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(MAP_nFocusX, c.to_x);
        EXPECT_EQ(MAP_nFocusY, c.to_y);
    }
    Map(72, 64);
    MAP_SetFocus(300, 300);
    MAP_SetFocusMove(600, 300, 12);
    EXPECT_EQ(MAP_nFocusMoveGap, 30);
    MAP_MoveFocus();
    EXPECT_EQ(MAP_nFocusX, 330);
    // A new move replaces the running one, starting from where the view is.
    MAP_SetFocusMove(330, 500, 12);
    EXPECT_EQ(MAP_nFocusMoveBX, 330);
    EXPECT_EQ(MAP_nFocusMoveFrame, 0);
    EXPECT_EQ(MAP_nFocusMoveGap, 20);
    while (MAP_bFocusMove) MAP_MoveFocus();
    EXPECT_EQ(MAP_nFocusX, 330);
    EXPECT_EQ(MAP_nFocusY, 500);
    // No move for a gap of 0 or for the focus itself; a target outside the map is clamped.
    MAP_SetFocusMove(400, 400, 0);
    MAP_SetFocusMove(330, 500, 12);
    EXPECT_EQ(MAP_bFocusMove, 0);
    MAP_SetFocusMove(-1000, 500, 12);
    EXPECT_EQ(MAP_nFocusMoveEX, 240);
}

TEST_F(MapView, TheShakeAddsSixClampedOffsetsAndReturnsToTheActivePlayer) {
    CHARACTER player{};
    player.x = 700;
    player.y = 600;
    PLAYER_pActivePlayer = &player;
    const struct {
        int x, y;
        std::vector<std::pair<int, int>> path;
    } cases[] = {
        {500, 400, {{492, 390}, {496, 398}, {491, 392}, {496, 398}, {494, 393}, {496, 396}}},
        {240, 160, {{240, 160}, {244, 168}, {240, 162}, {245, 168}, {243, 163}, {245, 166}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Map(72, 64);
        MAP_SetFocus(c.x, c.y);
        MAP_SetShake(1);
        for (const auto& [x, y] : c.path) {
            MAP_ProcessShake();
            EXPECT_EQ(MAP_nFocusX, x);
            EXPECT_EQ(MAP_nFocusY, y);
        }
        EXPECT_EQ(MAP_nShakeType, 1);
        MAP_ProcessShake();
        EXPECT_EQ(MAP_nShakeType, 0);
        EXPECT_EQ(MAP_nShakeFrame, 0);
        EXPECT_EQ(MAP_nFocusX, 700);
        EXPECT_EQ(MAP_nFocusY, 600);
    }
    // A shake during a camera move ends at once.
    MAP_SetFocus(400, 400);
    MAP_SetFocusMove(600, 400, 12);
    MAP_SetShake(1);
    MAP_ProcessShake();
    EXPECT_EQ(MAP_nShakeType, 0);
    EXPECT_EQ(MAP_nFocusX, 700);
    PLAYER_pActivePlayer = nullptr;
}

TEST_F(MapView, ABodyIsBlockedByTheTilesItTouchesAndByTheBorder) {
    Map(10, 8);
    struct Case {
        int bx, by;  // the one blocked tile
        int x, y;
        int blocked;
    } cases[] = {
        {1, 1, 24, 24, 1},  {0, 1, 24, 24, 0},  {2, 1, 24, 24, 0},  // a tile centre covers one tile
        {0, 1, 16, 24, 1},  {1, 1, 16, 24, 1},  {2, 1, 16, 24, 0},  // between two columns
        {1, 2, 24, 32, 1},  {1, 0, 24, 32, 0},  {0, 0, 20, 20, 1},
        {9, 9, 7, 40, 1},   {9, 9, 8, 40, 0},   {9, 9, 40, 7, 1},  {9, 9, 152, 40, 0}, {9, 9, 153, 40, 1},
        {9, 9, 40, 120, 0}, {9, 9, 40, 121, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " with " << c.bx << "," << c.by);
        std::memset(MAP_nBaseInfo, 0, sizeof MAP_nBaseInfo);
        MAP_nBaseInfo[c.by][c.bx] = MAP_CELL_BLOCKED;
        EXPECT_EQ(MAP_IsBlockingByPixel(c.x, c.y), c.blocked);
    }
    MAP_nBaseInfo[0][9] = MAP_CELL_BLOCKED;  // column 9 is inside; 10 is not
    MAP_nBaseInfo[0][10] = MAP_CELL_BLOCKED;
    EXPECT_EQ(MAP_IsBlocking(9, 0), 1);
    EXPECT_EQ(MAP_IsBlocking(10, 0), 0);
    EXPECT_EQ(MAP_IsBlocking(-1, 0), 0);
    EXPECT_EQ(MAP_IsBlocking(0, 8), 0);
}

TEST_F(MapView, LinksAreFoundByTheirCellAndFacing) {
    MAPLINK links[] = {
        {3, 4, 1, 1, static_cast<uint16_t>(7 | (2 << 13))},  // facing up only
        {3, 4, 2, 2, static_cast<uint16_t>(8 | (4 << 13))},  // any facing
        {5, 5, 3, 3, static_cast<uint16_t>(9 | (0 << 13))},
    };
    MAPSYSTEM_pLink = links;
    MAPSYSTEM_nLinkCount = 3;
    EXPECT_EQ(MAP_FindMapLink(3, 4, 2), &links[0]);
    EXPECT_EQ(MAP_FindMapLink(3, 4, 1), &links[1]);
    EXPECT_EQ(MAP_FindMapLink(5, 5, 0), &links[2]);
    EXPECT_EQ(MAP_FindMapLink(5, 5, 3), nullptr);
    EXPECT_EQ(MAP_FindMapLink(4, 4, 2), nullptr);
    EXPECT_EQ(MAP_FindMapLinkNoDir(3, 4), &links[0]);
    EXPECT_EQ(MAP_FindMapLinkNoDir(5, 5), &links[2]);
    MAPSYSTEM_nLinkCount = 2;
    EXPECT_EQ(MAP_FindMapLinkNoDir(5, 5), nullptr);
}

TEST_F(MapView, EventAreasFlagAnInclusiveRectangleInsideTheMap) {
    Map(10, 8);
    MAP_nBaseInfo[3][3] = MAP_CELL_BLOCKED;
    MAP_SetEventAreaOn(2, 3, 4, 5);
    int flagged = 0;
    for (int y = 0; y < MAP_MAX_H; ++y)
        for (int x = 0; x < MAP_MAX_W; ++x) flagged += (MAP_nBaseInfo[y][x] & MAP_CELL_EVENT) != 0;
    EXPECT_EQ(flagged, 9);
    EXPECT_EQ(MAP_nBaseInfo[3][3], MAP_CELL_BLOCKED | MAP_CELL_EVENT);
    EXPECT_EQ(MAP_nBaseInfo[5][4] & MAP_CELL_EVENT, MAP_CELL_EVENT);
    MAP_SetEventAreaOff(3, 3, 3, 3);
    EXPECT_EQ(MAP_nBaseInfo[3][3], MAP_CELL_BLOCKED);
    // A rectangle reaching out of the map flags only its cells inside.
    MAP_SetEventAreaOn(8, 6, 200, 200);
    EXPECT_NE(MAP_nBaseInfo[7][9] & MAP_CELL_EVENT, 0);
    EXPECT_EQ(MAP_nBaseInfo[7][10] & MAP_CELL_EVENT, 0);
    EXPECT_EQ(MAP_nBaseInfo[8][9] & MAP_CELL_EVENT, 0);
}

TEST_F(MapView, WaitDistanceCountsEightPixelStepsAlongTheAxes) {
    EXPECT_EQ(MAP_GetWaitCoordDistance(16, 16, 40, 0), 3 + 2);
    EXPECT_EQ(MAP_GetWaitCoordDistance(7, 7, 0, 0), 0);
    EXPECT_EQ(MAP_GetWaitCoordDistance(0, 0, -1, 8), 1 + 1);
}

}  // namespace
