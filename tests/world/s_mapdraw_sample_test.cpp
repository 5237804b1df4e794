// The sample town and field drawn from the built bundle on the game's 384 x 256 software screen,
// installed the way the game installs it: a scroll of the saved ground matches a repaint of the
// new view, and pictures of each map before and after a scroll are written into
// <build>/map_views/ for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "character/s_character_system.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_memorytext.h"
#include "engine/i_mem.h"
#include "graphics/i_graphic.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/bundle_images.h"
#include "support/engine_reset.h"
#include "support/temp_dir.h"
#include "ui/s_ui_control.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_maptrash.h"
#include "world/s_objview.h"
#include "world/s_weather.h"

namespace {

constexpr int kW = 384, kH = 256;

class SampleMapViews : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        MEM_Reset();
        MEM_Create();
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", testsupport::SampleBundle()));
        RZ_grpResetTable();
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        ASSERT_EQ(RZ_cpufbInstall(kW, kH), 1);
        ASSERT_EQ(GRP_Initialize(), 1);
        COLOR_Initialize();
        ASSERT_TRUE(EXCELDATA_Create());
        ASSERT_TRUE(GMAELOADER_LanguageSetting());
        ASSERT_TRUE(GAMELOADER_ProcessPreLoad());
        ASSERT_TRUE(GAMELOADER_ProcessInstall()) << GAMELOADER_pText;
        ASSERT_EQ(GAMELOADER_CreateSprites(), 1);
        CHARSYSTEM_pPool = nullptr;
        CHARSYSTEM_Create();
        MAPSYSTEM_Create();
        OBJVIEWPOOL_Create();
        MAPTRASHSYSTEM_Create();
        GOBJSYSTEM_Create();
        g_sEnv[3] = 4 | 2;  // shadows and weather on
    }
    void TearDown() override {
        testsupport::ResetEngine();
        FILEPACK_Reset();
        GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
        RZ_cpufbReset();
        RZ_grpResetTable();
        host::paths_reset();
        MEM_Reset();
    }

    static std::vector<uint16_t> Pixels(RZ_Handle fb) {
        const uint16_t* p = static_cast<const uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(fb));
        return std::vector<uint16_t>(p, p + kW * kH);
    }
    static void Draw() {
        MAP_DrawBase();
        MAP_DrawLayer();
        MAP_DrawTopLayer();
        WEATHERSYSTEM_Draw();
    }
    // Writes the screen as <build>/map_views/<name>.png.
    static void Picture(const std::string& name) {
        const std::string dir = testsupport::BuildDir() + "/map_views";
        std::filesystem::create_directories(dir);
        std::vector<uint8_t> rgba;
        for (uint16_t p : Pixels(GRP_MainFrameBuffer)) {
            rgba.push_back(static_cast<uint8_t>((p >> 11) << 3));
            rgba.push_back(static_cast<uint8_t>(((p >> 5) & 63) << 2));
            rgba.push_back(static_cast<uint8_t>((p & 31) << 3));
            rgba.push_back(255);
        }
        std::string error;
        EXPECT_TRUE(host::png_write_rgba(dir + "/" + name + ".png", rgba.data(), kW, kH, &error)) << error;
    }

    testsupport::TempDir tmp;
};

TEST_F(SampleMapViews, TownAndFieldScrollLikeARepaintAndArePictured) {
    const struct {
        int id;
        const char* name;
        int x, y, dx, dy;
    } views[] = {{0, "town", 296, 248, 37, -21}, {1, "field", 300, 330, -45, 29}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        MAP_UnloadTile();
        MAPFEATURESYSTEM_Destroy();
        MAP_Load(static_cast<uint32_t>(v.id));
        ASSERT_EQ(MAP_nID, v.id);
        ASSERT_NE(MAP_pTileSprite, nullptr);
        MAP_SetFocus(v.x, v.y);
        Draw();
        Picture(std::string(v.name));
        // The scroll copies the saved ground and paints two strips; a repaint of the same view
        // gives the same ground.
        MAP_SetFocus(v.x + v.dx, v.y + v.dy);
        ASSERT_EQ(MAP_nPaintType, MAP_PAINT_SCROLL);
        Draw();
        Picture(std::string(v.name) + "_scrolled");
        const std::vector<uint16_t> scrolled = Pixels(GRP_BackFrameBuffer);
        MAP_nPaintType = MAP_PAINT_ALL;
        MAP_DrawBase();
        EXPECT_EQ(Pixels(GRP_BackFrameBuffer), scrolled);
    }
}

}  // namespace
