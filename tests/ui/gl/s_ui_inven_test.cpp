// An inventory screen of the sample game, written as a PNG into the build folder for people to
// look at: a warrior's equipment, the bags with the open bag's items and the focus on a sword,
// and the description panel explaining it; with the icons checked against the item atlas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_util.h"
#include "graphics/i_font.h"
#include "host/host_png.h"
#include "panel_fixture.h"
#include "support/bundle_images.h"
#include "support/sample_bundle.h"
#include "ui/s_ui.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_imgfont.h"

namespace {

class InventoryScreen : public uitest::PanelGlTest {
protected:
    void SetUp() override {
        PanelGlTest::SetUp();
        if (HasFatalFailure()) return;
        // The software layer at the logical screen's size, so that the panels' software marks land
        // on their cells.
        FlatTest::TearDown();
        host::device_profile_reset();
        RZ_grpResetTable();
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        SetUpLibrary(480, 320);
        StartSoftwareRenderer();
        COLOR_Initialize();
        GRPX_Init();
        for (int unit : {0, 2, 3, 4, 5, 6}) IMGSYS_UnitLoad(unit);
        std::string error;
        ASSERT_TRUE(testsupport::InstallSamplePacksAndFont(&error)) << error;
        IMGFONT_Create();
    }
    void TearDown() override {
        INVENUI_Destroy();
        EQUIPUI_Destroy();
        // The fonts lie in the pool, which the next test starts afresh.
        IMGFONT_Reset();
        FONT_pFontData = nullptr;
        FONT_nFontSize = 0;
        PanelGlTest::TearDown();
    }
    // Both passes of a frame: the software marks into the frame buffer, then the textured layer.
    static void Panels() {
        EQUIPUI_Draw(8, 60);
        INVENUI_Draw(162, 34);
        DESC_Draw(100, 120);
    }
};

TEST_F(InventoryScreen, EquipmentBagsAndDescription) {
    // A warrior of level 12 in the sample's gear.
    struct Worn {
        int slot, id;
    } worn[] = {{0, 1}, {1, 3}, {6, 7}, {7, 6}};
    for (const Worn& w : worn) hero.pEquip[w.slot] = Make(w.id);
    hero.nMercenarySlot = 0;  // the hero's slot: only heroes and mercenaries change equipment
    // Three bags, the fifth among them; the first bag holds a graded, enchanted sword with options.
    for (int bag : {0, 1, 4}) INVEN_pBagSlot[bag] = Make(4);
    ITEM* sword = Make(7);
    ITEM_SetGrade(sword, 4);
    sword->nValue = UTIL_SetBitValue(sword->nValue, 24, 20, 3);
    ITEM_AddOptionEx(sword, 0, 0, 4);
    ITEM_AddOptionEx(sword, 0, 7, 35);
    ITEM_AddOptionEx(sword, 1, 6, 40);
    const int contents[] = {7, 2, 5, 25, 30, 32, 40, 41, 880, 720, 8, 9};
    INVEN_pItem[0][0] = sword;
    for (int i = 1; i < 12; ++i) INVEN_pItem[0][i] = Make(contents[i]);
    INVEN_pItem[0][2]->nValue = UTIL_SetBitValue(INVEN_pItem[0][2]->nValue, 31, 25, 12);  // twelve potions
    INVEN_nMoney = 123456;

    EQUIPUI_Create(&hero, 0, 0);
    INVENUI_Create();
    ASSERT_NE(INVENUI_pItemBox, nullptr);
    INVENUI_pItemBox->nFocus = 0;
    DESC_SetRemakeEx(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(sword), &hero, 0);
    DESC_nX = 276;
    DESC_nY = 40;

    GRP_ResetClip();
    GRP_Clear(52, 44, 70);
    UI_DrawPaperBox(10, 153, 24, 186, 236);
    Panels();
    GRPX_Start();
    Panels();

    // The description explains the sword: its lines and its equip button.
    EXPECT_NE(std::string(DESC_pText).find("$SStrength: 4&N"), std::string::npos) << DESC_pText;
    bool equip = false;
    for (const POPUPBUTTON& b : g_popUpButton.button) equip = equip || (b.nAction == 1 && b.nKind == 0);
    EXPECT_TRUE(equip);

    // The icons in the grid and in the equipment slots are the atlas's.
    const testsupport::Atlas icons = testsupport::BundleAtlas("Item1.png");
    // The upper part of each icon: a stack count may stand over its lower right corner.
    // The description panel's border may stand over the right of a cell beside it: such a cell is
    // compared on its left part.
    auto icon_at = [&](int icon, int x, int y, int width = 32) {
        const testsupport::Match m =
            testsupport::CompareScreen(icons, (icon % 15) * 33 + 1, (icon / 15) * 33 + 1, width, 18, x, y);
        EXPECT_GT(m.compared, 10) << icon;
        EXPECT_GE(m.matched * 10, m.compared * 9) << icon;
    };
    const LISTBOX* grid = INVENUI_pItemBox;
    const int gx = 162 + 7, gy = 34 + 40;
    const int pitchX = grid->nCellWidth + grid->nGapX, pitchY = grid->nCellHeight + grid->nGapY;
    icon_at(5, gx + 2 * pitchX + 2, gy + 2, 24);            // the potions, third cell
    icon_at(32, gx + 1 * pitchX + 2, gy + 2 * pitchY + 2);  // the repair hammer, tenth cell
    const LISTBOX* slots = EQUIPUI_pEquipBox;
    icon_at(6, 8 + slots->nCellWidth + slots->nGapX + 2, 60 + 3 * (slots->nCellHeight + slots->nGapY) + 2);

    std::vector<uint8_t> frame;
    GRPX_End();
    ASSERT_TRUE(display->read_pixels(frame));
    ASSERT_EQ(frame.size(), 960u * 640u * 4u);

    const std::string path = testsupport::BuildDir() + "/ui_inventory_screen.png";
    std::string error;
    EXPECT_TRUE(host::png_write_rgba(path, frame.data(), 960, 640, &error)) << error;
    RecordProperty("screen", path);
}

}  // namespace
