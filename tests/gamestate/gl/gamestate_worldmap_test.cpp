// The world map over the sample town, headless on the virtual clock: the picture, the focused
// area's highlight piece where its piece table puts it, the position marker blinking on the
// town's area, the name of the focused area, and a map without an area; the picture with the
// town's area marked is written into the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "gamestate/gamestate_worldmap.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_png.h"
#include "support/applet_fixture.h"
#include "support/gl_recorder.h"
#include "support/sample_bundle.h"
#include "support/ui_fixture.h"
#include "world/s_map.h"

namespace {

using glrec::Draw;
using uitest::Quad;
using uitest::QuadOf;

constexpr int kWorldMapState = 37;
constexpr int kTownArea = 0, kFieldArea = 1;
// The town's piece on the picture: 90 x 64 at (180, 190); its middle is where the marker stands.
constexpr int kTownX = 180, kTownY = 190, kTownW = 90, kTownH = 64;
constexpr int kMarkerX = kTownX + kTownW / 2, kMarkerY = kTownY + kTownH / 2;

using uitest::Same;

class WorldMapScreen : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        StartInTown();
        ASSERT_EQ(MAP_nID, 0);
    }
    void TearDown() override {
        if (GAMESTATE_nState == kWorldMapState) GAMESTATE_SetState(GAMESTATE_PLAY);
        AppletTest::TearDown();
    }

    void Step() { RunUntil(g_nGlobalFrame + 1); }
    std::vector<Draw> Frame() {
        return Record([&] { Step(); });
    }
    // The draws of a texture.
    static std::vector<Quad> DrawsOf(const std::vector<Draw>& draws, const SGL_Texture* texture) {
        std::vector<Quad> out;
        if (texture == nullptr) return out;
        for (const Draw& d : draws) {
            if (d.texturing0 && d.texture0 == texture->GetName()) out.push_back(QuadOf(d));
        }
        return out;
    }
    // The top-left texture coordinates of the marker drawn centred on a point (parts 60 and 61
    // are one size); none when no marker is there.
    static std::vector<std::array<int32_t, 2>> Markers(const std::vector<Draw>& draws, int x, int y) {
        std::vector<std::array<int32_t, 2>> out;
        const IMGLOC* loc = IMGSYS_GetLoc(6, 60);
        const SGL_Texture* texture = IMGSYS_GetGroup(6);
        if (loc == nullptr || texture == nullptr) return out;
        for (const Draw& d : draws) {
            if (!d.texturing0 || d.texture0 != texture->GetName()) continue;
            if (!Same(QuadOf(d), x - loc->w / 2, y - loc->h / 2, loc->w, loc->h)) continue;
            int32_t u0 = d.coord0[0], v0 = d.coord0[1];
            for (int i = 1; i < 4; ++i) {
                u0 = std::min(u0, d.coord0[2 * i]);
                v0 = std::min(v0, d.coord0[2 * i + 1]);
            }
            out.push_back({u0, v0});
        }
        return out;
    }
};

TEST_F(WorldMapScreen, TheTownsAreaIsHighlightedAndItsMarkerBlinksEveryTwoFrames) {
    GAMESTATE_SetState(kWorldMapState);
    ASSERT_NE(gImgWorldMap, nullptr);
    ASSERT_NE(gImgWorldMapFocus.pTexture, nullptr);
    EXPECT_EQ(WORLDMAP_nFocusID, kTownArea);
    const IMGLOC* unlit = IMGSYS_GetLoc(6, 60);
    const IMGLOC* lit = IMGSYS_GetLoc(6, 61);
    ASSERT_NE(unlit, nullptr);
    ASSERT_NE(lit, nullptr);
    ASSERT_EQ(unlit->w, lit->w);
    ASSERT_EQ(unlit->h, lit->h);
    const std::array<int32_t, 2> unlitAt{unlit->sx, unlit->sy}, litAt{lit->sx, lit->sy};
    ASSERT_NE(unlitAt, litAt);
    std::vector<std::array<int32_t, 2>> marker;
    std::vector<bool> litFrame;
    for (int n = 0; n < 4; ++n) {
        litFrame.push_back((g_nGlobalFrame & 2u) != 0);
        SCOPED_TRACE(n);
        const std::vector<Draw> d = Frame();
        const std::vector<Quad> picture = DrawsOf(d, gImgWorldMap);
        ASSERT_EQ(picture.size(), 1u);
        EXPECT_TRUE(Same(picture[0], 0, 0, 480, 320));
        const std::vector<Quad> focus = DrawsOf(d, gImgWorldMapFocus.pTexture);
        ASSERT_EQ(focus.size(), 1u);
        EXPECT_TRUE(Same(focus[0], kTownX, kTownY, kTownW, kTownH));
        const std::vector<std::array<int32_t, 2>> m = Markers(d, kMarkerX, kMarkerY);
        ASSERT_EQ(m.size(), 1u);
        marker.push_back(m[0]);
    }
    // Two frames of one part, two of the other, and the lit part where the atlas has it.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(marker[i] == marker[j], litFrame[i] == litFrame[j]) << i << " " << j;
        for (int j = 0; j < 4; ++j) {
            if (litFrame[i] && !litFrame[j]) {
                EXPECT_EQ(marker[i] > marker[j], litAt > unlitAt);
            }
        }
    }
}

TEST_F(WorldMapScreen, MovingTheFocusMovesTheHighlightButNotTheMarker) {
    GAMESTATE_SetState(kWorldMapState);
    Frame();
    const std::array<int, 4> townLit = Logical(kTownX + 8, kTownY + 8);
    WORLDMAP_nFocusID = kFieldArea;
    const std::vector<Draw> d = Frame();
    const std::vector<Quad> focus = DrawsOf(d, gImgWorldMapFocus.pTexture);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_TRUE(Same(focus[0], 290, 170, 110, 70));
    EXPECT_EQ(Markers(d, kMarkerX, kMarkerY).size(), 1u);
    EXPECT_NE(Logical(kTownX + 8, kTownY + 8), townLit);
}

// The field's long name stands on the picture's light plate, which lies whole between the side
// arrows (neither covers an end of it) with the name in its middle.
TEST_F(WorldMapScreen, TheAreasNameStandsCentredOnAPlateWholeBetweenTheSideArrows) {
    GAMESTATE_SetState(kWorldMapState);
    WORLDMAP_nFocusID = kFieldArea;
    Step();
    // The plate's light face along a row above the name, found from the middle outwards.
    const auto light = [](const std::array<int, 4>& p) { return p[0] > 200 && p[1] > 180 && p[2] > 130; };
    int left = 74, right = 74;
    while (left > 0 && light(Logical(left - 1, 72))) --left;
    while (right < 479 && light(Logical(right + 1, 72))) ++right;
    EXPECT_GE(right - left, 96) << left << ".." << right;
    int first = 480, last = -1;
    for (int y = 73; y < 82; ++y) {  // the name's rows, clear of the plate's rounded ends
        for (int x = left; x <= right; ++x) {
            if (Logical(x, y)[0] >= 140) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    ASSERT_LE(first, last) << "no name on the plate";
    EXPECT_GE(first - left, 2) << left << ".." << first;
    EXPECT_NEAR(first - left, right - last, 1) << left << ".." << first << ".." << last << ".." << right;
}

// Along the name's middle row the sea shows between each end of the plate and the side arrow
// beyond it: neither arrow touches the plate, and each is drawn inside the map's frame.
TEST_F(WorldMapScreen, SeaShowsBetweenThePlateAndEachSideArrow) {
    GAMESTATE_SetState(kWorldMapState);
    WORLDMAP_nFocusID = kFieldArea;
    Step();
    const auto sea = [](const std::array<int, 4>& p) { return p[1] > p[0] + 25 && p[2] > p[0] + 40; };
    const auto arrow = [](const std::array<int, 4>& p) { return p[2] > p[0] && p[0] > p[1] && p[2] - p[0] < 40; };
    constexpr int kRow = 76;
    for (const int step : {-1, 1}) {
        SCOPED_TRACE(step);
        int x = 74;
        while (x > 0 && x < 479 && !sea(Logical(x, kRow))) x += step;  // across the plate and its rim
        const int gapStart = x;
        while (x > 0 && x < 479 && sea(Logical(x, kRow))) x += step;
        EXPECT_GE(std::abs(x - gapStart), 2) << gapStart << ".." << x;
        EXPECT_TRUE(arrow(Logical(x + step, kRow))) << x;
        EXPECT_TRUE(x > 7 && x < 472) << x;
    }
}

TEST_F(WorldMapScreen, AMapWithoutAnAreaShowsNoHighlightAndNoMarker) {
    // The town's row loses its area.
    uint8_t* row = const_cast<uint8_t*>(EXCELDATA_GetRow(EXCELDATA_MAPINFOBASE, 0));
    ASSERT_NE(row, nullptr);
    MEM_WriteInt8(row + 9, -1);
    GAMESTATE_SetState(kWorldMapState);
    EXPECT_EQ(WORLDMAP_nFocusID, -1);
    const std::vector<Draw> d = Frame();
    EXPECT_EQ(DrawsOf(d, gImgWorldMap).size(), 1u);
    EXPECT_TRUE(DrawsOf(d, gImgWorldMapFocus.pTexture).empty());
    EXPECT_TRUE(Markers(d, kMarkerX, kMarkerY).empty());
    MEM_WriteInt8(row + 9, kTownArea);
}

TEST_F(WorldMapScreen, WritesThePictureWithTheTownMarked) {
    GAMESTATE_SetState(kWorldMapState);
    Step();
    std::vector<uint8_t> frame;
    ASSERT_TRUE(display->read_pixels(frame));
    ASSERT_EQ(frame.size(), 960u * 640u * 4u);
    const std::string path = testsupport::BuildDir() + "/gamestate_worldmap_town.png";
    std::string error;
    EXPECT_TRUE(host::png_write_rgba(path, frame.data(), 960, 640, &error)) << error;
    RecordProperty("screen", path);
}

}  // namespace
