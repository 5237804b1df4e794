// The character information view over the sample bundle: the status, equipment and skill panels
// where they are asked to stand, a chance in per mille, and the three panels written as PNGs into
// the build folder for people to look at.
#include "character/s_character_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/s_character_attr.h"
#include "graphics/i_font.h"
#include "host/host_png.h"
#include "support/sample_bundle.h"
#include "ui/gl/panel_fixture.h"
#include "ui/s_ui.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_skill.h"

namespace {

using glrec::Draw;
using uitest::QuadOf;

constexpr int kW = 480, kH = 320;

class CharacterView : public uitest::PanelGlTest {
protected:
    void SetUp() override {
        PanelGlTest::SetUp();
        if (HasFatalFailure()) return;
        // The software layer at the logical screen's size, so that software marks land where asked.
        FlatTest::TearDown();
        host::device_profile_reset();
        RZ_grpResetTable();
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        SetUpLibrary(kW, kH);
        StartSoftwareRenderer();
        COLOR_Initialize();
        GRPX_Init();
        for (int unit : {0, 2, 3, 4, 5, 6}) IMGSYS_UnitLoad(unit);
        std::string error;
        ASSERT_TRUE(testsupport::InstallSamplePacksAndFont(&error)) << error;
        ASSERT_EQ(IMGFONT_Create(), 1);
        hero.nLife = 80;
        hero.nMana = 25;
        hero.pEquip[6] = Make(7);
        EQUIPUI_Create(&hero, 0, 0);
        SKILLUI_Create(&hero, 0);
    }
    void TearDown() override {
        SKILLUI_Destroy();
        EQUIPUI_Destroy();
        IMGFONT_Reset();  // its sprites live in the memory pool the panel's tear-down resets
        PanelGlTest::TearDown();
    }
    using Screen = std::vector<uint16_t>;
    static Screen Paint(const std::function<void()>& draw) {
        GRP_ResetClip();
        GRP_Clear(52, 44, 70);  // the glyphs' own colour is dark
        draw();
        const uint16_t* p = static_cast<const uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer));
        return Screen(p, p + GRP_nScreenWidth * GRP_nScreenHeight);
    }
    static uint16_t At(const Screen& s, int x, int y) { return s[static_cast<size_t>(y) * GRP_nScreenWidth + x]; }
    // The top and bottom edges of a content box of the panel match the box drawn alone (texts and
    // the dotted lines may cross its sides).
    static void ExpectBox(const Screen& panel, int x, int y, int w, int h) {
        SCOPED_TRACE(testing::Message() << "box " << x << "," << y << " " << w << "x" << h);
        const Screen box = Paint([&] { UI_DrawGameMenuContentBox(x, y, w, h, 0); });
        const Screen empty = Paint([] {});
        int differ = 0;
        for (int i = 0; i < w; ++i) {
            for (int yy : {y, y + 1, y + h - 2, y + h - 1}) differ += At(panel, x + i, yy) != At(box, x + i, yy);
        }
        EXPECT_EQ(differ, 0);
        EXPECT_NE(At(box, x + w / 2, y), At(empty, x + w / 2, y)) << "the box shows";
    }
    // A rectangle of two screens is the same.
    static bool Same(const Screen& a, const Screen& b, int x, int y, int w, int h) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (At(a, i, j) != At(b, i, j)) return false;
        return true;
    }
};

TEST_F(CharacterView, InfoPanelBoxesAndAChanceInPerMille) {
    const int x = 40, y = 30;
    // Critical chance: attribute 11 + attribute 10 = 57 per mille.
    CHAR_SetAttribute(&hero, 10, 7);
    CHAR_SetAttribute(&hero, 11, 50);
    const Screen panel = Paint([&] { CHARACTERVIEW_DrawInfo(&hero, x, y); });
    ExpectBox(panel, x, y, 75, 47);
    ExpectBox(panel, x, y + 48, 75, 60);
    ExpectBox(panel, x + 77, y, 71, 108);
    // The third row of the combat values reads "5.7%", right-aligned at x + 132.
    const int row = y + 6 + 2 * 7;
    const char* label = UI_GetTableText(EXCELDATA_SYMBOLBASE, 45);
    auto reference = [&](const char* value) {
        return Paint([&] {
            UI_DrawGameMenuContentBox(x + 77, y, 71, 108, 0);
            if (label != nullptr) IMGFONT_DrawString(label, 0, x + 86, row, 0, COLOR_nValue[1]);
            IMGFONT_DrawString(value, 0, x + 132, row, 1, COLOR_nValue[1]);
        });
    };
    EXPECT_TRUE(Same(panel, reference("5.7%"), x + 79, row, 67, 6));
    EXPECT_FALSE(Same(panel, reference("57%"), x + 79, row, 67, 6));
    // Nothing without a character.
    EXPECT_EQ(Paint([&] { CHARACTERVIEW_DrawInfo(nullptr, x, y); }), Paint([] {}));
}

TEST_F(CharacterView, EquipPanelSlotsAndBoxes) {
    const int x = 20, y = 40;
    const Screen panel = Paint([&] { CHARACTERVIEW_DrawEquip(&hero, x, y); });
    ExpectBox(panel, x, y, 28, 106);
    ExpectBox(panel, x + 108, y, 28, 106);
    ExpectBox(panel, x + 30, y + 46, 76, 60);
    // The equipment slots stand from (x + 4, y + 10).
    GRPX_Start();
    const std::vector<Draw> d = Record([&] { CHARACTERVIEW_DrawEquip(&hero, x, y); });
    GRPX_End();
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(QuadOf(d[0]).x, x + 4);
    EXPECT_EQ(QuadOf(d[0]).y, y + 10);
}

TEST_F(CharacterView, SkillPanelIsTheSkillPanelAtItsPlace) {
    const int x = 150, y = 60;
    const Screen view = Paint([&] { CHARACTERVIEW_DrawSkill(&hero, x, y); });
    const Screen skill = Paint([&] { SKILLUI_Draw(&hero, x, y); });
    EXPECT_EQ(view, skill);
    ExpectBox(view, x + 73, y - 27, 71, 24);
}

// The three views of a warrior, one picture each, for people to look at.
TEST_F(CharacterView, PicturesOfTheThreeViews) {
    CHAR_SetAttribute(&hero, 10, 7);
    CHAR_SetAttribute(&hero, 11, 50);
    const struct {
        const char* name;
        void (*draw)(CHARACTER*, int32_t, int32_t);
        int x, y;
    } views[] = {
        {"character_view_info.png", CHARACTERVIEW_DrawInfo, 160, 100},
        {"character_view_equip.png", CHARACTERVIEW_DrawEquip, 170, 100},
        {"character_view_skill.png", CHARACTERVIEW_DrawSkill, 120, 120},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        GRP_ResetClip();
        GRP_Clear(52, 44, 70);
        v.draw(&hero, v.x, v.y);
        GRPX_Start();
        v.draw(&hero, v.x, v.y);
        GRPX_End();
        std::vector<uint8_t> frame;
        ASSERT_TRUE(display->read_pixels(frame));
        ASSERT_EQ(frame.size(), 960u * 640u * 4u);
        const std::string path = testsupport::BuildDir() + "/" + v.name;
        std::string error;
        EXPECT_TRUE(host::png_write_rgba(path, frame.data(), 960, 640, &error)) << error;
        RecordProperty(v.name, path);
    }
}

}  // namespace
