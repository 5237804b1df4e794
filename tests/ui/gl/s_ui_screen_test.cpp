// A test screen of the UI toolkit drawn with the sample bundle, written as a PNG into the build
// folder for people to look at: four frames side by side, an OK box, a Yes/No box with its money
// line, a quest box whose text has been dragged with its scroll bar showing, and the primitives
// (paper boxes, frames, gauges, focus marks, buttons, scroll bars, the processing box).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "host/host_png.h"
#include "ui/s_ui.h"
#include "ui_fixture.h"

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

}  // namespace
