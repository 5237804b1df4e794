// The sample town and field drawn from the built bundle, installed the way the game installs it:
// a scroll of the saved ground matches a repaint of the new view, and pictures of each map before
// and after a scroll are written into the build folder (map_view_*.png) for people to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "graphics/i_graphic.h"
#include "platform/RZ_graphic.h"
#include "map_screen_fixture.h"
#include "support/sample_game.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_weather.h"

namespace {

class SampleMapViews : public testsupport::SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        mapscreen::CreateMapSystems();
        g_sEnv[3] = 4 | 2;  // shadows and weather on
    }

    std::vector<uint16_t> Ground() const {
        const uint16_t* p = static_cast<const uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_BackFrameBuffer));
        return std::vector<uint16_t>(p, p + Width() * Height());
    }
    static void Draw() {
        MAP_DrawBase();
        MAP_DrawLayer();
        MAP_DrawTopLayer();
        WEATHERSYSTEM_Draw();
    }
};

TEST_F(SampleMapViews, TownAndFieldScrollLikeARepaintAndArePictured) {
    const struct {
        int id;
        const char* name;
        int x, y, dx, dy;
    } views[] = {{0, "town", 296, 248, 37, -21}, {1, "field", 396, 410, -45, 29}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        MAP_UnloadTile();
        MAPFEATURESYSTEM_Destroy();
        MAP_Load(static_cast<uint32_t>(v.id));
        ASSERT_EQ(MAP_nID, v.id);
        ASSERT_NE(MAP_pTileSprite, nullptr);
        MAP_SetFocus(v.x, v.y);
        Draw();
        WritePng(std::string("map_view_") + v.name + ".png");
        // The scroll copies the saved ground and paints two strips; a repaint of the same view
        // gives the same ground.
        MAP_SetFocus(v.x + v.dx, v.y + v.dy);
        ASSERT_EQ(MAP_nPaintType, MAP_PAINT_SCROLL);
        Draw();
        WritePng(std::string("map_view_") + v.name + "_scrolled.png");
        const std::vector<uint16_t> scrolled = Ground();
        MAP_nPaintType = MAP_PAINT_ALL;
        MAP_DrawBase();
        EXPECT_EQ(Ground(), scrolled);
    }
}

}  // namespace
