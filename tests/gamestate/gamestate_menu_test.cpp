// The key pages' menu frame and title tabs on the 480 x 320 software screen, over a sprite pack 9 of
// the test's own whose sprites are plain colours: where the fill, the edges, the mirrored top
// corners, the title lines and band and the decoration land, and how the current tab is drawn
// (plainly on odd frames of the game menu, shifted and brightened otherwise), where a page's
// title text stands beside its tab icon, and how the keyboard's tab strip holds icons placed by
// their centre.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "host/host_paths.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/engine_reset.h"
#include "support/sprite_pack.h"
#include "support/temp_dir.h"
#include "ui/s_ui_control.h"

namespace gamestate_menu_test {

namespace {

using sprtest::Bytes;

uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); }

const uint16_t kFill = Rgb(200, 200, 160), kLeft = Rgb(0, 0, 248), kRight = Rgb(0, 248, 0), kBottom = Rgb(248, 0, 0),
               kCornerOuter = Rgb(248, 248, 0), kCornerInner = Rgb(0, 248, 248), kTitleEnd = Rgb(128, 0, 128),
               kDeco = Rgb(96, 64, 32), kPlainTab = Rgb(64, 64, 64), kLitTab = Rgb(96, 96, 96), kGlow = Rgb(128, 64, 0),
               kLine = Rgb(177, 147, 110);

// Set by a fixture before the pack is built: the tab icons are placed by their centre, as the
// sample pack's are, instead of by their top left.
bool g_centredTabs = false;

Bytes Solid(int w, int h, uint16_t colour, bool centred = false) {
    const int ox = centred ? w / 2 : 0, oy = centred ? h / 2 : 0;
    return sprtest::sprite_own(w, h, ox, oy, {colour, colour}, std::vector<uint8_t>(static_cast<size_t>(w * h), 0));
}

// Left half one colour, right half another: shows which way the corner was mirrored.
Bytes Halves(int w, int h, uint16_t left, uint16_t right) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = x < w / 2 ? 0 : 1;
    return sprtest::sprite_own(w, h, 0, 0, {left, right}, px);
}

Bytes MenuPack() {
    sprtest::Pack p;
    const Bytes none = sprtest::sprite_own(1, 1, 0, 0, {0, 0}, {0}, true);
    for (int id = 0; id < 44; ++id) {
        Bytes s = none;
        if (id == 0) s = Solid(4, 4, kFill);
        if (id == 2) s = Solid(3, 4, kLeft);
        if (id == 3) s = Solid(3, 4, kRight);
        if (id == 4) s = Solid(4, 3, kBottom);
        if (id == 18) s = Halves(12, 12, kCornerOuter, kCornerInner);
        if (id == 19) s = Solid(6, 18, kTitleEnd);
        if (id == 21) s = Solid(4, 4, kDeco);
        if (id >= 23 && (id - 23) % 3 == 0) s = Solid(18, 18, kPlainTab, g_centredTabs);
        if (id >= 23 && (id - 23) % 3 == 1) s = Solid(10, 10, kLitTab, g_centredTabs);
        if (id >= 23 && (id - 23) % 3 == 2) s = Solid(18, 18, kGlow, g_centredTabs);
        p.sprites.push_back({s});
    }
    return sprtest::build_pack(p);
}

class MenuFrame : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        MEM_Reset();
        MEM_Create();
        tmp.write("bundle/.keep", "");
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
        RZ_grpResetTable();
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        ASSERT_EQ(RZ_cpufbInstall(480, 320), 1);
        ASSERT_EQ(GRP_Initialize(), 1);
        COLOR_Initialize();
        std::vector<Bytes> packs(10);
        packs[9] = MenuPack();
        const Bytes file = sprtest::build_file_pack(packs);
        std::ofstream(host::app_paths().documents + "/i_pack.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        FILEPACK_Reset();
        SNASYS_Reset();
        ASSERT_TRUE(FILEPACK_LoadMemory());
        ASSERT_EQ(GAMELOADER_CreateSprites(), 1);
        GRP_Clear(0, 0, 0);
        x = GAMEMENU_nFrameBX;
        y = GAMEMENU_nFrameBY;
        w = GAMEMENU_nFrameW;
        h = GAMEMENU_nFrameH;
    }
    void TearDown() override {
        testsupport::ResetEngine();
        GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
        host::paths_reset();
        MEM_Reset();
    }
    static uint16_t Px(int px, int py) {
        return static_cast<const uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer))[py * 480 + px];
    }
    static int Red(uint16_t p) { return p >> 11; }
    // The first tab's left edge and top.
    int TabX() const { return x + (w - 120) / 2; }
    int TabY() const { return y + 10; }

    testsupport::TempDir tmp;
    int x = 0, y = 0, w = 0, h = 0;
};

TEST_F(MenuFrame, TheRectangleLiesOnTheScreenWithTheCornersOutsideIt) {
    EXPECT_GE(x - 9, 0);
    EXPECT_GE(y - 9, 0);
    EXPECT_LE(x + w + 9, 480);
    EXPECT_LE(y + h, 320);
}

TEST_F(MenuFrame, FillEdgesCornersAndTitleLines) {
    GAMEMENU_DrawFrame();
    struct Case {
        const char* what;
        int px, py;
        uint16_t colour;
    };
    const Case cases[] = {
        {"fill, 1 pixel in", x + 3, y + h / 2, kFill},
        {"fill at the bottom right, 1 pixel in", x + w - 4, y + h - 4, kFill},
        {"left edge", x, y + h / 2, kLeft},
        {"left edge, its last column", x + 2, y + h / 2, kLeft},
        {"right edge", x + w - 1, y + h / 2, kRight},
        {"bottom edge", x + w / 3, y + h - 1, kBottom},
        {"top left corner, 9 out", x - 9, y - 9, kCornerOuter},
        {"top left corner, inner half", x - 9 + 11, y - 9, kCornerInner},
        {"top right corner, mirrored: its outer half on the right", x + w + 9 - 1, y - 9, kCornerOuter},
        {"top right corner, inner half on the left", x + w + 9 - 12, y - 9, kCornerInner},
        {"top line, 40 in", x + 40 + 10, y, kLine},
        {"top line ends 40 before the right", x + w - 41, y, kLine},
        {"second line, 19 down", x + w / 2, y + 19, kLine},
        {"title end on the left", x + 40, y + 5, kTitleEnd},
        {"title end on the right", x + w - 41, y + 5, kTitleEnd},
    };
    for (const Case& c : cases) EXPECT_EQ(Px(c.px, c.py), c.colour) << c.what;
    EXPECT_NE(Px(x + 39, y), kLine) << "the lines start 40 pixels in";
    EXPECT_NE(Px(x + w / 2, y + 20), kLine);
}

TEST_F(MenuFrame, DecorationTenTimesSixteenApart) {
    GAMEMENU_DrawDeco();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Px(x + 9 + 16 * i, y + 141), kDeco) << i;
    EXPECT_NE(Px(x + 9 + 16 * 10, y + 141), kDeco);
    EXPECT_NE(Px(x + 9 + 4, y + 141), kDeco);
}

TEST_F(MenuFrame, TabGroupDrawsSevenIconsTwentyApartWithTheCurrentOneLit) {
    GAMESTATE_nState = GAMESTATE_GAME_MENU;
    g_nGlobalFrame = 1;  // odd: the current tab plainly
    GAMEMENU_DrawTabIconGroup(2);
    for (int i = 0; i < GAMEMENU_TAB_COUNT; ++i) {
        const int ix = TabX() + 20 * i;
        if (i == 2) {
            EXPECT_EQ(Px(ix + 2, TabY() + 2), kLitTab) << "the lit icon over the glow";
            EXPECT_NE(Px(ix + 15, TabY() + 15), kPlainTab) << "the glow shows around it";
        } else {
            // Each icon is 18 wide and the next one starts 20 further: the icon's own colour
            // throughout its cell.
            EXPECT_EQ(Px(ix + 15, TabY() + 15), kPlainTab) << i;
        }
    }
}

TEST_F(MenuFrame, TheCurrentTabBlinksInTheGameMenu) {
    GAMESTATE_nState = GAMESTATE_GAME_MENU;
    const int ix = TabX() + 20 * 3;
    g_nGlobalFrame = 1;
    GAMEMENU_DrawTabIconGroup(3);
    const uint16_t plainOver = Px(ix + 2, TabY() + 2), plainEdge = Px(ix + 18, TabY() + 5);
    GRP_Clear(0, 0, 0);
    g_nGlobalFrame = 2;
    GAMEMENU_DrawTabIconGroup(3);
    EXPECT_EQ(plainOver, kLitTab);
    EXPECT_EQ(plainEdge, 0) << "on odd frames the glow keeps to its cell";
    EXPECT_NE(Px(ix + 18, TabY() + 5), 0) << "on even frames it is drawn a pixel to the right";
    EXPECT_GT(Red(Px(ix + 2, TabY() + 2)), Red(kLitTab)) << "and the lit icon brightened";
    // Outside the game menu the tab never blinks: the shifted, brightened look every frame.
    GRP_Clear(0, 0, 0);
    GAMESTATE_nState = 6;
    g_nGlobalFrame = 1;
    GAMEMENU_DrawTabIconGroup(3);
    EXPECT_NE(Px(ix + 18, TabY() + 5), 0);
}

TEST_F(MenuFrame, OneTabIconAtTheTitleWithoutText) {
    GAMEMENU_DrawTabIcon(4, nullptr);
    const int ix = TabX();
    EXPECT_EQ(Px(ix + 2, TabY() + 2), kLitTab) << "the tab's lit icon";
    EXPECT_NE(Px(ix + 15, TabY() + 15), 0) << "over its glow";
    EXPECT_EQ(Px(ix + 20 + 5, TabY() + 5), 0) << "one icon only";
}

TEST_F(MenuFrame, ATitleStandsFifteenRightOfAndSevenAboveTheTabIconInColourTen) {
    // A bitmap font whose glyphs are all ink: each character a solid block from its top-left.
    std::vector<uint8_t> font(FONT_FILE_SIZE, 0);
    FONT_pFontData = font.data();
    FONT_nFontSize = FONT_FILE_SIZE;
    GAMEMENU_DrawTabIcon(4, "Hero (Warrior)");
    const uint16_t title = static_cast<uint16_t>(COLOR_nValue[10]);
    const int tx = TabX() + 15, ty = TabY() - 7;
    EXPECT_EQ(Px(tx, ty), title) << "the text's top left";
    EXPECT_EQ(Px(tx + 2, ty + 4), title);
    EXPECT_NE(Px(tx - 1, ty), title) << "left-anchored at 15 right";
    EXPECT_NE(Px(tx, ty - 1), title) << "its top 7 up";
    EXPECT_EQ(Px(tx + FONT_GetStringWidth("Hero (Warrior)") - 1, ty), title) << "the brackets drawn too";
    EXPECT_EQ(Px(TabX() + 2, TabY() + 2), kLitTab) << "the icon below the text";
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
}

class CentredTabs : public MenuFrame {
protected:
    void SetUp() override {
        g_centredTabs = true;
        MenuFrame::SetUp();
    }
    void TearDown() override {
        MenuFrame::TearDown();
        g_centredTabs = false;
    }
};

TEST_F(CentredTabs, TheStripsPlateHoldsIconsPlacedByTheirCentre) {
    GAMESTATE_nState = GAMESTATE_GAME_MENU;
    g_nGlobalFrame = 1;
    GAMEMENU_DrawTabStrip(0);
    const uint16_t plate = Rgb(74, 52, 36);
    // The icons' cells run from 9 left of and above each icon's point to 9 right of and below it.
    const int left = TabX() - 9, top = TabY() - 9, right = TabX() + 20 * 6 + 8, bottom = TabY() + 8;
    struct Case {
        const char* what;
        int px, py;
        uint16_t colour;
    };
    const Case cases[] = {
        {"the second icon round its point", TabX() + 20, TabY(), kPlainTab},
        {"its top left", TabX() + 20 - 9, TabY() - 9, kPlainTab},
        {"its bottom right", TabX() + 20 + 8, TabY() + 8, kPlainTab},
        {"the plate's rim 5 left of the first icon", left - 5, TabY(), kLine},
        {"the plate between the rim and the first icon", left - 2, TabY(), plate},
        {"the rim 4 above the icons", TabX() + 20, top - 4, kLine},
        {"the plate above them", TabX() + 20, top - 2, plate},
        {"the plate below them", TabX() + 20, bottom + 2, plate},
        {"the rim 4 below them", TabX() + 20, bottom + 4, kLine},
        {"the plate right of the last icon", right + 2, TabY(), plate},
        {"the rim 5 right of it", right + 5, TabY(), kLine},
    };
    for (const Case& c : cases) EXPECT_EQ(Px(c.px, c.py), c.colour) << c.what;
}

}  // namespace

}  // namespace gamestate_menu_test
