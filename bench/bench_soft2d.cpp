// Speed of the software 2D back end's shapes on a 480 x 320 screen, per call, in both pixel
// families (argument 0: 16-bit, format 0; argument 1: 32-bit, format 3): a full-screen opaque
// fill, a polygon fill over the screen, a filled ellipse and 100 lines; the fill and the lines
// also blended (argument 2: 16-bit at half alpha, 3: 32-bit at half alpha). Then copies and text
// in both families: a 480 x 320 copy with the colour key, a copy scaled by 2, a rotated copy and
// 100 Hangul characters.
#include <benchmark/benchmark.h>

#include <vector>

#include "shell/grp_renderers.h"
#include "shell/grp_soft.h"

namespace {

constexpr int64_t kW = 480, kH = 320;

struct Screen {
    RZ_Handle fb = 0;
    RZ_GrpContext ctx{};
    RZ_Handle c() { return reinterpret_cast<RZ_Handle>(&ctx); }
};

// Starts the back end in the argument's family; blended arguments draw at alpha 128.
Screen Start(const benchmark::State& state) {
    const int64_t size[2] = {kW, kH};
    const bool wide = (state.range(0) & 1) != 0;
    RZFB_Initialize(size, size, nullptr, nullptr, wide ? RZFB_FORMAT_B8G8R8AX : RZFB_FORMAT_000565, 0);
    Screen s;
    s.fb = RZFB_grpGetScreenFrameBuffer(0);
    RZFB_grpInitContext(s.c());
    if (state.range(0) >= 2) RZFB_grpSetContext(s.c(), 4, 128);
    return s;
}

void BM_SoftFullScreenFill(benchmark::State& state) {
    Screen s = Start(state);
    const RZ_Int colours[2] = {RZFB_grpGetPixelFromRGB(255, 0, 0), RZFB_grpGetPixelFromRGB(0, 0, 255)};
    uint32_t n = 0;
    for (auto _ : state) {
        RZFB_grpSetContext(s.c(), 1, colours[n++ & 1]);
        RZFB_grpFillRect(s.fb, 0, 0, kW, kH, s.c());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    RZFB_grpUninitialize();
}
BENCHMARK(BM_SoftFullScreenFill)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

void BM_SoftPolygonFillOverTheScreen(benchmark::State& state) {
    Screen s = Start(state);
    RZFB_grpSetContext(s.c(), 1, RZFB_grpGetPixelFromRGB(0, 255, 0));
    const RZ_Int xs[] = {-20, 500, 460, 240, 0}, ys[] = {-10, 0, 340, 200, 330};
    for (auto _ : state) {
        RZFB_grpFillPolygon(s.fb, xs, ys, 5, s.c());
        benchmark::ClobberMemory();
    }
    RZFB_grpUninitialize();
}
BENCHMARK(BM_SoftPolygonFillOverTheScreen)->Arg(0)->Arg(1);

void BM_SoftEllipse(benchmark::State& state) {
    Screen s = Start(state);
    RZFB_grpSetContext(s.c(), 1, RZFB_grpGetPixelFromRGB(255, 0, 255));
    for (auto _ : state) {
        RZFB_grpFillEllipse(s.fb, 40, 20, 400, 280, s.c());
        RZFB_grpDrawEllipse(s.fb, 40, 20, 400, 280, s.c());
        benchmark::ClobberMemory();
    }
    RZFB_grpUninitialize();
}
BENCHMARK(BM_SoftEllipse)->Arg(0)->Arg(1);

void BM_SoftHundredLines(benchmark::State& state) {
    Screen s = Start(state);
    RZFB_grpSetContext(s.c(), 1, RZFB_grpGetPixelFromRGB(255, 255, 0));
    // Deterministic lines of every slope across the screen.
    std::vector<RZ_Int> pts;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t mod) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<RZ_Int>((seed >> 16) % mod);
    };
    for (int i = 0; i < 100; ++i) pts.insert(pts.end(), {next(kW), next(kH), next(kW), next(kH)});
    for (auto _ : state) {
        for (size_t i = 0; i < pts.size(); i += 4) RZFB_grpDrawLine(s.fb, pts[i], pts[i + 1], pts[i + 2], pts[i + 3], s.c());
        benchmark::ClobberMemory();
    }
    RZFB_grpUninitialize();
}
BENCHMARK(BM_SoftHundredLines)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// A 480 x 320 off-screen picture with every eighth pixel the colour key.
RZ_Handle Picture() {
    const RZ_Handle p = RZFB_grpCreateOffScreenFrameBuffer(kW, kH);
    const bool wide = RZFB_GRP_GET_FRAME_BUFFER_BPP(p) == 32;
    void* px = RZFB_GRP_GET_FRAME_BUFFER_POINTER(p);
    for (int64_t i = 0; i < kW * kH; ++i) {
        const uint32_t v = i % 8 == 0 ? 0xF81F : static_cast<uint32_t>(i * 2654435761u) & (wide ? 0xFFFFFF : 0xFFFF);
        if (wide)
            static_cast<uint32_t*>(px)[i] = v == 0xF81F ? v : (v | 1);
        else
            static_cast<uint16_t*>(px)[i] = static_cast<uint16_t>(v == 0xF81F ? v : (v & 0xF81E));
    }
    return p;
}

void BM_SoftKeyedScreenCopy(benchmark::State& state) {
    Screen s = Start(state);
    const RZ_Handle src = Picture();
    for (auto _ : state) {
        RZFB_grpCopyFrameBuffer(s.fb, 0, 0, kW, kH, src, 0, 0, s.c());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    RZFB_grpDestroyOffScreenFrameBuffer(src);
    RZFB_grpUninitialize();
}
BENCHMARK(BM_SoftKeyedScreenCopy)->Arg(0)->Arg(1);

void BM_SoftCopyScaledByTwo(benchmark::State& state) {
    Screen s = Start(state);
    const RZ_Handle src = Picture();
    const int64_t twice[2] = {8192, 8192};
    RZFB_grpSetContext(s.c(), 11, reinterpret_cast<RZ_Handle>(twice));
    for (auto _ : state) {
        RZFB_grpCopyFrameBuffer(s.fb, 0, 0, kW / 2, kH / 2, src, 0, 0, s.c());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    RZFB_grpDestroyOffScreenFrameBuffer(src);
    RZFB_grpUninitialize();
}
BENCHMARK(BM_SoftCopyScaledByTwo)->Arg(0)->Arg(1);

void BM_SoftRotatedCopy(benchmark::State& state) {
    Screen s = Start(state);
    const RZ_Handle src = Picture();
    RZFB_grpSetContext(s.c(), 13, 300);
    for (auto _ : state) {
        RZFB_grpCopyFrameBuffer(s.fb, 140, 60, 200, 200, src, 0, 0, s.c());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200 * 200);
    RZFB_grpDestroyOffScreenFrameBuffer(src);
    RZFB_grpUninitialize();
}
BENCHMARK(BM_SoftRotatedCopy)->Arg(0)->Arg(1);

void BM_SoftHundredHangulCharacters(benchmark::State& state) {
    Screen s = Start(state);
    RZFB_grpSetContext(s.c(), 1, RZFB_grpGetPixelFromRGB(255, 255, 255));
    // Ten lines of ten syllables across the KS rows.
    std::vector<char> text;
    for (int i = 0; i < 100; ++i) {
        text.push_back(static_cast<char>(0xB0 + (i * 7) % 25));
        text.push_back(static_cast<char>(0xA1 + (i * 13) % 94));
    }
    for (auto _ : state) {
        for (int line = 0; line < 10; ++line)
            RZFB_grpDrawString(s.fb, 10, 20 + 14 * line, text.data() + 20 * line, 20, s.c());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    RZFB_grpUninitialize();
}
BENCHMARK(BM_SoftHundredHangulCharacters)->Arg(0)->Arg(1);

}  // namespace
