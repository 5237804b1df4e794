// Test screens of the UI toolkit drawn with the sample bundle, written as PNGs into the build
// folder for people to look at. The first: four frames side by side, an OK box, a Yes/No box with
// its money line, a quest box whose text has been dragged with its scroll bar showing, and the
// primitives (paper boxes, frames, gauges, focus marks, buttons, scroll bars, the processing box).
// The second: a form with a bag and buttons, a popup menu, combat numbers and image-font labels,
// textured digits, a banner, a map name and a speech bubble over a field.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "engine/i_appinfo.h"
#include "engine/i_key.h"
#include "graphics/i_font.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_png.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_pmenu.h"
#include "support/ui_fixture.h"
#include "world/s_item.h"
#include "world/s_map.h"

namespace {

class UiScreen : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::string error;
        ASSERT_TRUE(testsupport::InstallSamplePacks(&error)) << error;
    }
    // The software background of every frame: a dusk-blue field with a paper box on it.
    static void Background() {
        GRP_ResetClip();
        GRP_Clear(58, 70, 96);
        UI_DrawPaperBox(0, 12, 12, 150, 60);
        GRP_nColor = COLOR_nValue[1];
        GRP_DrawString("Velmar", 30, 30, GRP_ANCHOR_LEFT);
    }
    // Presents the frame and keeps it.
    void Keep() {
        GRPX_End();
        std::vector<uint8_t> f;
        ASSERT_TRUE(display->read_pixels(f));
        ASSERT_EQ(f.size(), 960u * 640u * 4u);
        frames.push_back(f);
    }
    // RGB of the logical point (x, y) of a kept frame.
    std::array<int, 3> At(size_t frame, int x, int y) const {
        const uint8_t* p = &frames[frame][(static_cast<size_t>(2 * y + 1) * 960 + 2 * x + 1) * 4];
        return {p[0], p[1], p[2]};
    }
    std::vector<std::vector<uint8_t>> frames;
};

TEST_F(UiScreen, FourFramesOfTheToolkit) {
    // An OK box, opened over two frames.
    POPUPMSG_CreateOK("The game has been saved.&NYour $Spriest$B rests at the $Yinn$B.", 0, 0, nullptr, 0);
    for (int i = 0; i < 2; ++i) {
        Background();
        GRPX_Start();
        POPUPMSG_Draw();
        if (i == 0) GRPX_End();
    }
    Keep();

    // A Yes/No box with the price above its text, its Yes button held down.
    POPUPMSG_CreateYesNO("Sell the $YIron Sword$B?&N$AIt cannot be bought back.$B", 0, 2, nullptr, nullptr, 1250);
    POPUPMSG_Draw();
    POPUPMSG_Draw();
    IsInAtPopupButton(23, popup.button[2].rect.x1 + 5, popup.button[2].rect.y1 + 5);
    Background();
    GRPX_Start();
    POPUPMSG_Draw();
    Keep();

    // A quest box whose long text was dragged up, its scroll bar faded in.
    std::string story = "$RThe old well$B&N";
    for (int i = 1; i <= 14; ++i) story += "Line " + std::to_string(i) + " of the $Cquest$B text, dragged up.&N";
    POPUPMSG_CreateOK(story.c_str(), 0, 1, nullptr, 0);
    TextControl& text = systemTextControl;
    ASSERT_EQ(text.bScrollable, 1);
    IsInAtPopupButton(23, 200, text.y + 40);
    IsInAtPopupButton(25, 200, text.y + 10);
    IsInAtPopupButton(24, 200, text.y + 10);
    IsInAtPopupButton(23, 200, text.y + 40);  // held again: the bar stays
    for (int i = 0; i < 3; ++i) {
        Background();
        GRPX_Start();
        POPUPMSG_Draw();
        if (i < 2) GRPX_End();
    }
    EXPECT_EQ(text.nScroll, -30);
    Keep();
    POPUPMSG_Free();

    // The primitives.
    GRP_ResetClip();
    GRP_Clear(40, 44, 52);
    UI_DrawPaperBox(0, 8, 8, 110, 70);
    UI_DrawOutlineDeco(13, 13, 100, 60);
    UI_DrawPaperBox(5, 126, 8, 110, 70);
    UI_DrawGameMenuContentBox(134, 16, 94, 54, 0);
    UI_DrawPaperBox(10, 244, 8, 110, 70);
    UI_DrawMenuTextOutLine(84, 83, 250, 14, 98, 58);
    const uint32_t red = GRP_procGetPixelFromRGB(208, 48, 48), blue = GRP_procGetPixelFromRGB(48, 96, 224);
    const uint32_t green = GRP_procGetPixelFromRGB(64, 192, 64);
    GRP_nColor = GRP_procGetPixelFromRGB(20, 20, 20);
    GRP_FillRect(20, 100, 104, 30);
    UI_DrawLeftGauge(22, 102, 100, 8, 730, 1000, red);
    UI_DrawLeftGauge(22, 112, 100, 8, 20000000, 80000000, blue);
    UI_DrawLeftGauge(22, 122, 100, 6, 1, 1, green);
    UI_DrawItemFocus(150, 100, 32, 32);
    UI_DrawNormalSlotFocus(196, 100, 32, 32);
    GRP_nColor = GRP_procGetPixelFromRGB(255, 255, 255);
    UI_DrawCrossRect(240, 100, 30, 20);
    UI_DrawBalloonRect(276, 100, 30, 20);
    UI_DrawHDotLine(240, 126, 66);
    UI_DrawTextButton("Buy", 20, 150, 0, 1, COLOR_nValue[1], GRP_procGetPixelFromRGB(240, 224, 160));
    UI_DrawTextButton("Sell", 120, 150, 1, 0, COLOR_nValue[0], GRP_procGetPixelFromRGB(96, 64, 32));
    UI_DrawOptionText("Sound", 150, 152, 1, 1);
    UI_DrawOptionText("Music", 210, 152, 0, 0);
    UI_DrawBorderText(300, 162, "Outlined", GRP_procGetPixelFromRGB(255, 255, 255), GRP_procGetPixelFromRGB(160, 40, 40), 1);
    UI_DrawDirectionButton('<', 1, 20, 180);
    UI_DrawDirectionButton('>', 3, 60, 180);
    for (int i = 0; i < 7; ++i) UI_DrawProcessing();
    GRPX_Start();
    UI_DrawScrollBar(370, 10, 120, 0, 12, 3, 0);
    UI_DrawScrollBar(378, 10, 120, 9, 12, 3, 0);
    DrawScrollBar(440, 20, 100, 60, 20, 5, 0, 0);
    DrawScrollBar(460, 20, 100, 20, 20, 5, 0, 1);
    GRP_nColor = GRP_procGetPixelFromRGB(255, 230, 120);
    UI_DrawTextOnCenter("Centred $Ytext$B&Nin two lines", 200, 180);
    Keep();

    // The boxes show: the OK button's green, the price line over the shade, the quest frame
    // and its scroll bar beside the text, the paper and the gauges.
    const auto ok = At(0, 250, 176);
    EXPECT_GT(ok[1], ok[0]);
    EXPECT_LT(At(0, 5, 160)[2], At(0, 5, 5)[2]);  // the shade band
    const auto bar = At(2, text.x + text.nWidth + 5 + 4, text.y + 50);
    const auto page = At(2, 300, 200);
    EXPECT_NE(bar, page);
    // The software frame buffer (384 x 256) is stretched over the 480 x 320 screen.
    EXPECT_NEAR(At(3, 40, 131)[0], 208, 12);
    EXPECT_NEAR(At(3, 40, 145)[2], 224, 12);

    // Side by side into one picture.
    std::vector<uint8_t> sheet(static_cast<size_t>(1920) * 1280 * 4);
    for (size_t f = 0; f < frames.size(); ++f) {
        const size_t ox = (f % 2) * 960, oy = (f / 2) * 640;
        for (size_t y = 0; y < 640; ++y)
            std::copy_n(&frames[f][y * 960 * 4], 960 * 4, &sheet[((oy + y) * 1920 + ox) * 4]);
    }
    const std::string path = testsupport::BuildDir() + "/ui_screen.png";
    std::string error;
    EXPECT_TRUE(host::png_write_rgba(path, sheet.data(), 1920, 1280, &error)) << error;
    RecordProperty("screen", path);
}

// ---- The widgets ----

// A bag of eight cells: coloured squares with their number in the image font.
void DrawCell(LISTBOX*, int32_t cell, int32_t x, int32_t y) {
    GRP_nColor = GRP_procGetPixelFromRGB(60 + 22 * cell, 90, 160 - 12 * cell);
    GRP_FillRect(x, y, 20, 20);
    IMGFONT_DrawNumber(cell + 1, 1, x + 10, y + 6, 2, COLOR_nValue[1]);
}
void DrawCellFocus(LISTBOX* box) { UI_DrawItemFocus(box->nFocusX, box->nFocusY, 20, 20); }
void DrawBag(LISTBOX* box) { LISTBOX_Draw(box, 20, 166); }
void DrawFormBox(FORM* form) {
    UI_DrawPaperBox(10, form->x, form->y, form->nWidth, form->nHeight);
    GRP_nColor = COLOR_nValue[1];
    GRP_DrawString("Bag", form->x + 8, form->y + 5, GRP_ANCHOR_LEFT);
}
void FillItemMenu(ITEM*, CHARACTER*, int32_t, ITEM*, PMENU_OKFUNC) {
    for (int32_t row : {0, 1, 3, 7, 8}) PMENU_Add(row, row != 3);
}

TEST_F(UiScreen, WidgetsOverAField) {
    ASSERT_EQ(FONT_Load(), 1);
    ASSERT_EQ(IMGFONT_Create(), 1);
    IMGSYS_UnitLoad(0);
    IMGSYS_UnitLoad(2);
    LISTBOXPOOL_Reset();
    LISTBOXPOOL_Create();
    INSTANTMSGSYSTEM_Reset();
    INSTANTMSGSYSTEM_Create();
    FORM_ResetPools();
    OriginalDisplay_ConfigInfo(1, &OriginalDisplay_Info);
    MAP_nW = 24;
    MAP_nH = 16;

    // A form with a bag and two buttons; the focus moved onto the bag's sixth cell.
    FORM* form = FORM_New(1, 0, 0, nullptr, DrawFormBox);
    form->x = 8, form->y = 148, form->nWidth = 112, form->nHeight = 102;
    LISTBOX* bag = LISTBOXPOOL_Allocate();
    bag->nColumns = 4, bag->nRows = 2, bag->nVisibleColumns = 4, bag->nVisibleRows = 2;
    bag->nCellWidth = 20, bag->nCellHeight = 20, bag->nGapX = 4, bag->nGapY = 4;
    bag->fpDrawItem = DrawCell;
    bag->fpDrawFocus = DrawCellFocus;
    bag->fpDraw = DrawBag;
    BUTTON* take = BUTTON_New("Take", 1, 18, 222);
    BUTTON* close = BUTTON_New("Close", 1, 62, 222);
    FORM_AddControl(form, FORM_CONTROL_LISTBOX, bag);
    FORM_AddControl(form, FORM_CONTROL_BUTTON, take);
    FORM_AddControl(form, FORM_CONTROL_BUTTON, close);
    FORM_EnableControl(form, 0, 1);
    for (int32_t key : {KEYSET_nData[1], KEYSET_nData[3]}) FORM_KeyPressed(form, key);
    ASSERT_EQ(bag->nFocus, 5);

    // The popup menu of an item, laid out, its focus moved past the disabled entry.
    ITEM item{};
    PMENU_MakeMenu(&item, nullptr, 0, FillItemMenu, nullptr);
    PMENU_MakeFrame(250, 150);
    for (int i = 0; i < 3; ++i) PMENU_PressKey(KEYSET_nData[3]);
    ASSERT_EQ(PMENU_nIndex, 3);

    // Messages: a banner, a map name at full strength, a bubble over a speaker.
    CHARACTER speaker{};
    speaker.x = 236;
    speaker.y = 150;
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BANNER, "Quest accepted: clear the old well of slimes.", 0, 0, 0, 60, 0, nullptr);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_MAPNAME, "Westwood Fields", 0, 0, 0, 30, 0, nullptr);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Mind the wolves past the bridge!", 0, 0, 0, 60, 0, &speaker);
    for (int i = 0; i < 10; ++i) INSTANTMSGSYSTEM_Process();

    // The software layer: the field, the form, the menu, combat numbers and image-font labels.
    GRP_ResetClip();
    GRP_Clear(58, 90, 62);
    form->fpDraw(form);
    FORM_DrawForm(form);
    PMENU_Draw(250, 150);
    // Combat digits stand above their drawing point (their origin lies 6 rows below them).
    UI_DrawNumber(1250, 12, 8 + IMGFONT_GetCombatNumberBY()->nOriginY, 0, IMGFONT_GetCombatNumberBY());
    UI_DrawNumber(87, 80, 14 + IMGFONT_GetCombatNumberSR()->nOriginY, 0, IMGFONT_GetCombatNumberSR());
    UI_DrawNumber(342, 110, 14 + IMGFONT_GetCombatNumberSY()->nOriginY, 0, IMGFONT_GetCombatNumberSY());
    IMGFONT_DrawString("LV 12  HP 340/400", 1, 12, 34, 0, COLOR_nValue[3]);
    IMGFONT_DrawString("STR 18  DEX 11  +5%", 0, 12, 48, 0, COLOR_nValue[0]);
    // The textured layer: digits of unit 0 and the messages.
    GRPX_Start();
    IMGFONT_DrawNumberEx(470, 8, "2048", 0);
    INSTANTMSGSYSTEM_Draw();
    Keep();

    // The menu's highlight behind its fourth entry, the form's paper, the bag's focus frame.
    const auto menu = At(0, (PMENU_nX + 6) * 5 / 4, (PMENU_nY + 5 + 45 + 3) * 5 / 4);
    EXPECT_GT(menu[0], 150);
    EXPECT_GT(menu[1], 160);
    EXPECT_LT(menu[2], 80);
    const auto paper = At(0, (form->x + 80) * 5 / 4, (form->y + 3) * 5 / 4);
    EXPECT_GT(paper[0], 150);
    const auto focus = At(0, (bag->nFocusX - 2) * 5 / 4, (bag->nFocusY + 10) * 5 / 4);
    EXPECT_GT(focus[0], 200);
    EXPECT_GT(focus[1], 200);

    const std::string path = testsupport::BuildDir() + "/ui_widgets_screen.png";
    std::string error;
    EXPECT_TRUE(host::png_write_rgba(path, frames[0].data(), 960, 640, &error)) << error;
    RecordProperty("screen", path);

    INSTANTMSGSYSTEM_Unload();
    INSTANTMSGSYSTEM_Reset();
    LISTBOXPOOL_Reset();
    FORM_ResetPools();
    PMENU_Init();
    IMGFONT_Reset();
    MAP_nW = MAP_nH = 0;
}

}  // namespace
