// A frame of the GL 2D back end (renderer types 2 to 5) on the headless GL display: 500 image
// quads, 500 shapes in the three blend modes and at half alpha, and 20 strings, all through the
// fixed-point wrapper. The time of the drawing calls (the back end, the wrapper and the driver's
// own work as it takes the calls) is the benchmark's time; the driver's finishing of the frame
// (glFinish, the software rasteriser drawing it) is reported apart as finish_ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/host_display.h"
#include "host/host_gles.h"
#include "platform/RZ_kernel.h"
#include "shell/grp_ogl.h"
#include "shell/grp_renderers.h"

namespace {

struct Frame {
    std::unique_ptr<host::Display> display;
    RZ_GrpOglContext ctx{};
    RZ_Handle image = 0;
    bool ready = false;
    Frame() {
        std::string error;
        display = host::display_open(true, 960, 640, "bench", &error);
        if (!display || !display->make_current()) return;
        RZ_GrpSize origin{480, 320}, viewport{960, 640};
        RZOGL_grpInitialize(reinterpret_cast<RZ_Handle>(&origin), reinterpret_cast<RZ_Handle>(&viewport), 0, 0, 0, 0);
        // No platform screen here: the display's height turns rectangles into GL's.
        __DEVICE_HEIGHT = 640;
        RZOGL_grpSetDeviceRenderArea(0, 0, 480, 320);
        RZOGL_grpBegin();
        RZOGL_grpInitContext(reinterpret_cast<RZ_Handle>(&ctx));
        std::vector<uint8_t> pixels(32 * 32 * 4, 200);
        uint8_t* block = static_cast<uint8_t*>(RZ_knlAlloc(static_cast<uint32_t>(pixels.size())));
        std::memcpy(block, pixels.data(), pixels.size());
        RZOGL_grpCreateImageFromMemory(&image, block, 32, 32, 5);
        // One frame first, so that the driver has built its shader variants before timing.
        Draw();
        glFinish();
        ready = true;
    }
    void Draw() {
        const RZ_Handle c = reinterpret_cast<RZ_Handle>(&ctx);
        RZOGL_grpInitContext(c);
        for (int i = 0; i < 500; ++i) RZOGL_grpDrawImage(0, (i * 37) % 448, (i * 23) % 288, 32, 32, image, 0, 0, c);
        for (int i = 0; i < 500; ++i) {
            RZOGL_grpSetContext(c, 16, i % 3);
            RZOGL_grpSetContext(c, 4, (i & 4) ? 128 : 255);
            RZOGL_grpSetContext(c, 1, 0x10203 * (i % 80));
            RZOGL_grpFillRect(0, (i * 41) % 440, (i * 29) % 280, 40, 40, c);
        }
        RZOGL_grpInitContext(c);
        for (int i = 0; i < 20; ++i) RZOGL_grpDrawStringByUTF8(0, 10, i * 15, "The party rests at the inn.", -1, c);
    }
};

void BM_OglFrame(benchmark::State& state) {
    static Frame frame;
    if (!frame.ready) {
        state.SkipWithError("no headless GL display");
        return;
    }
    double finish = 0;
    for (auto _ : state) {
        frame.Draw();
        state.PauseTiming();
        const auto t0 = std::chrono::steady_clock::now();
        glFinish();
        finish += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    state.counters["finish_ms"] = benchmark::Counter(finish, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OglFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
