// Speed of the software renderer on the CPU frame buffer: a full-screen fill, 1,000 short lines
// and a screen of text, each plain (argument 0) and under a pushed alpha filter (argument 1).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "bench_support.h"
#include "graphics/i_graphicsfilter.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"

namespace {

std::vector<uint8_t> g_font;

void setup_screen() {
    static bool done = false;
    if (done) return;
    done = true;
    RZ_grpResetTable();
    InitializeRendererFunctions(6);
    RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT);
    GRP_Initialize();
    // Glyphs of about half ink: timing does not depend on their shapes.
    g_font.assign(FONT_FILE_SIZE, 0);
    for (size_t i = 0; i < g_font.size(); ++i) g_font[i] = (i & 1) ? 0xAA : 0x55;
    FONT_pFontData = g_font.data();
    FONT_nFontSize = FONT_FILE_SIZE;
}

void BM_FullScreenFill(benchmark::State& state) {
    setup_screen();
    benchsupport::FilterScope filter(state.range(0) != 0);
    uint32_t n = 0;
    for (auto _ : state) {
        GRP_nColor = (n++ & 1) ? 0xF800 : 0x07E0;
        GRP_FillRect(0, 0, 384, 256);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 384 * 256);
}
BENCHMARK(BM_FullScreenFill)->Arg(0)->Arg(1);

void BM_ThousandShortLines(benchmark::State& state) {
    setup_screen();
    benchsupport::FilterScope filter(state.range(0) != 0);
    // Deterministic lines of up to 16 pixels in every direction, all over the screen.
    std::vector<int> pts;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t mod) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % mod);
    };
    for (int i = 0; i < 1000; ++i) {
        int x = next(384), y = next(256);
        pts.insert(pts.end(), {x, y, x + next(33) - 16, y + next(33) - 16});
    }
    GRP_nColor = 0xFFFF;
    for (auto _ : state) {
        for (size_t i = 0; i < pts.size(); i += 4) GRP_DrawLine(pts[i], pts[i + 1], pts[i + 2], pts[i + 3]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandShortLines)->Arg(0)->Arg(1);

void BM_ScreenOfText(benchmark::State& state) {
    setup_screen();
    benchsupport::FilterScope filter(state.range(0) != 0);
    // 21 lines of 12 pixels: ASCII lines of 63 characters and Hangul lines of 42 syllables.
    std::string ascii;
    for (int i = 0; i < 63; ++i) ascii += static_cast<char>('!' + i);
    std::string hangul;
    for (int i = 0; i < 42; ++i) {
        hangul += static_cast<char>(0xB0 + (i % 25));
        hangul += static_cast<char>(0xA1 + (i * 7) % 94);
    }
    GRP_nColor = 0xFFFF;
    for (auto _ : state) {
        for (int line = 0; line < 21; ++line)
            GRP_DrawString((line % 2 ? hangul : ascii).c_str(), 0, line * 12, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (11 * 63 + 10 * 42));
}
BENCHMARK(BM_ScreenOfText)->Arg(0)->Arg(1);

}  // namespace
