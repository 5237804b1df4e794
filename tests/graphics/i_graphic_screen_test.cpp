// Draws a composed screen with every primitive, the filters, the tones and both scripts of the
// bitmap font, and writes it as a PNG into the build folder for people to look at.
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "grp_fixture.h"
#include "png_writer.h"
#include "ui/s_ui_control.h"

namespace i_graphic_screen_test {

using namespace grptest;

namespace {

class Screen : public GrpScreen {
protected:
    void text(const std::string& s, int x, int y, uint16_t color, int anchor = 0) {
        GRP_nColor = color;
        GRP_DrawString(s.c_str(), x, y, anchor);
    }
};

std::string output_path() {
    const char* dir = std::getenv("VELMAR_BUILD_DIR");
    return std::string(dir != nullptr ? dir : VELMAR_TEST_BUILD_DIR) + "/graphics_test_screen.png";
}

TEST_F(Screen, WritesAComposedScreen) {
    use_font();
    COLOR_Initialize();
    GRP_Clear(24, 28, 40);

    // Title and the whole ASCII set.
    text("Software renderer test screen", 192, 2, 0xFFFF, GRP_ANCHOR_CENTER);
    std::string ascii;
    for (int c = 33; c <= 126; ++c) ascii += static_cast<char>(c);
    text(ascii.substr(0, 47), 4, 14, rgb(255, 255, 128));
    text(ascii.substr(47), 4, 26, rgb(255, 255, 128));

    // Hangul: plain syllables, syllables with finals, every vowel shape, jamo and the dots.
    text(euckr("한글 글꼴 시험: 가나다라마바사 아자차카타파하"), 4, 40, 0xFFFF);
    text(euckr("각 국 굴 균 극 흙 랑 탕 힝 괘 궤 의 왔 읽 값"), 4, 54, rgb(128, 255, 160));
    text(euckr("ㄱㄴㄷㄹㅁㅂㅅㅇ ㅏㅑㅓㅕㅗㅛㅜㅠㅡㅣ") + "\xA1\xA4\xA1\xA5", 4, 68, rgb(160, 200, 255));
    text(euckr("오른쪽 정렬") + " right", 380, 82, rgb(255, 160, 160), GRP_ANCHOR_RIGHT);
    text(euckr("가운데") + " centre", 192, 82, rgb(255, 160, 160), GRP_ANCHOR_CENTER);

    // A fan of lines, and the same fan under a clip with its outline.
    GRP_nColor = rgb(255, 200, 0);
    for (int a = 0; a <= 60; a += 6) GRP_DrawLine(10, 150, 10 + a, 100);
    for (int a = 0; a <= 50; a += 5) GRP_DrawLine(10, 150, 70, 100 + a);
    GRP_nColor = rgb(0, 200, 255);
    GRP_DrawRect(89, 109, 42, 32);
    GRP_SetClip(90, 110, 130, 140);
    for (int a = -40; a <= 40; a += 8) GRP_DrawLine(110 + a, 95, 110 - a, 155);
    GRP_ResetClip();

    // Translucent squares: 25, 50 and 75 per cent over a striped background.
    for (int x = 140; x < 230; x += 6) {
        GRP_nColor = (x / 6) % 2 ? COLOR_nValue[0] : COLOR_nValue[1];
        GRP_FillRect(x, 98, 6, 56);
    }
    const uint16_t squares[3] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
    const uint32_t levels[3] = {25, 50, 75};
    for (int i = 0; i < 3; ++i) {
        GRP_AddAlpha(levels[i]);
        GRP_nColor = squares[i];
        GRP_FillRect(146 + i * 24, 104 + i * 8, 36, 36);
        GRP_RemoveFilter();
    }

    // The 19 filters: a source colour over a grey ramp, one bar a filter.
    for (int id = 0; id < GRP_FILTER_COUNT; ++id) {
        int x = 240 + (id % 10) * 14, y = 98 + (id / 10) * 30;
        for (int k = 0; k < 12; ++k) {
            GRP_nColor = GRP_GetPixelFromRGB_565(k * 22, k * 22, k * 22);
            GRP_FillRect(x, y + k * 2, 12, 2);
        }
        GRP_AddFilter(static_cast<uint8_t>(id));
        if (id == 13) GRP_pAlpha[0] = 100;
        GRP_nColor = rgb(230, 120, 40);
        GRP_FillRect(x, y, 12, 24);
        GRP_RemoveFilter();
    }

    // The colour table raw and under each tone.
    const uint8_t kinds[6] = {255, 0, 1, 3, 3, 2};
    const uint32_t params[6] = {0, 0, 0, 128, static_cast<uint32_t>(-128), 0x804000};
    uint16_t colors[16];
    for (int i = 0; i < 16; ++i) colors[i] = static_cast<uint16_t>(COLOR_nValue[i]);
    for (int row = 0; row < 6; ++row) {
        uint16_t toned[16];
        GRP_InitializeColorTone();
        if (kinds[row] != 255) GRP_AddColorTone(kinds[row], params[row]);
        GRP_ApplyColorTone(toned, colors, 16);
        for (int i = 0; i < 16; ++i) {
            GRP_nColor = toned[i];
            GRP_FillRect(4 + i * 12, 170 + row * 12, 11, 11);
        }
    }
    GRP_InitializeColorTone();
    const char* names[6] = {"raw", "gray", "sepia", "gamma +50", "gamma -50", "rate 128,64,0"};
    for (int row = 0; row < 6; ++row) text(names[row], 200, 171 + row * 12, 0xFFFF);

    GRP_nColor = rgb(255, 255, 255);
    GRP_DrawRect(0, 0, 384, 256);

    GRP_Flush();
    RZ_CpuFrame f = RZ_cpufbGetLastFrame();
    ASSERT_NE(f.pixels, nullptr);
    std::string path = output_path();
    ASSERT_TRUE(write_png_565(path, f.pixels, f.width, f.height, 2)) << path;
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8), 0);
}

}  // namespace

}  // namespace i_graphic_screen_test
