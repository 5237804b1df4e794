// Boot to the title over the sample bundle on the headless GL display: the init state's frames
// from entering it to the title, each iteration from an empty Documents folder. Besides the total,
// the counters give the CPU time of the install and of each staged-loader step (ms, all threads
// of the process, so the GL driver's work counts too) and the longest loader step, which has to
// stay well below the init state's 120 ms frame period: a run where it reaches half of that says
// so, and which step it was, in its label beside the figures.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "account/ActiveUserModuleManager.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/m_state.h"
#include "frontend/state_init.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_display.h"
#include "host/host_gl_view.h"
#include "host/host_paths.h"
#include "platform/RZ_graphic.h"
#include "ui/s_ui_control.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLoadSteps = 34;
constexpr double kFramePeriodMs = 120;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The display, the 2D library and the software renderer, set up once like the game view does.
struct Screen {
    std::unique_ptr<host::Display> display;
    std::unique_ptr<host::GLView> view;
    bool ready = false;
    Screen() {
        std::string error;
        display = host::display_open(true, 960, 640, "bench", &error);
        if (!display || !display->make_current()) return;
        view = std::make_unique<host::GLView>(display.get(), 480.0f, 320.0f);
        if (InitializeRendererFunctions(6) != 1) return;
        SGL_grpInitialize(384, 256, view.get());
        ready = g_pSGLFrameBuffer != nullptr && GRP_Initialize() == 1;
    }
};

// Everything the init state loads, forgotten, and an empty Documents folder.
void Forget(const std::string& home) {
    STATE_Reset();
    IMGSYS_UnLoad();
    GRPX_Reset();
    SNASYS_Reset();
    FILEPACK_Reset();
    GAMELOADER_Reset();
    EXCELDATA_Reset();
    MEMORYTEXT_Reset();
    CHARSYSTEM_Reset();
    RZ_ActiveUserReset();
    MEM_Reset();
    MEM_Create();
    fs::remove_all(home + "/Documents");
    host::paths_init(home, VELMAR_BUNDLE_DIR);
    FONT_Load();
    COLOR_Initialize();
    IMGSYS_UnitLoad(8);
}

void BM_BootToTitle(benchmark::State& state) {
    static Screen screen;
    if (!screen.ready) {
        state.SkipWithError("no headless GL display");
        return;
    }
    const std::string home = fs::temp_directory_path().string() + "/velmar-bench-boot";
    double install = 0, steps[kLoadSteps + 1] = {}, longest = 0;
    int longest_step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Forget(home);
        state.ResumeTiming();
        STATE_Set(STATE_INIT);
        while (STATE_nState == STATE_INIT && INITSTATE_nState != INITSTATE_ERROR) {
            const int phase = INITSTATE_nState, step = INITSTATE_LoadFrameCnt;
            const double start = CpuMs();
            STATE_fpProcess();
            const double spent = CpuMs() - start;
            if (phase == INITSTATE_INSTALL) install += spent;
            if (phase == INITSTATE_LOAD && step >= 1 && step <= kLoadSteps) {
                steps[step] += spent;
                if (spent > longest) {
                    longest = spent;
                    longest_step = step;
                }
            }
        }
        if (STATE_nState != STATE_TITLE) {
            state.SkipWithError(GAMELOADER_pText != nullptr ? GAMELOADER_pText : "the boot did not reach the title");
            break;
        }
    }
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["install_ms"] = benchmark::Counter(install, average);
    for (int s = 1; s <= kLoadSteps; ++s) {
        char name[24];
        std::snprintf(name, sizeof name, "step%02d_ms", s);
        state.counters[name] = benchmark::Counter(steps[s], average);
    }
    state.counters["longest_step_ms"] = longest;
    if (longest >= kFramePeriodMs / 2) {
        char why[120];
        std::snprintf(why, sizeof why, "loader step %d took %.1f ms, half the init state's frame period or more",
                      longest_step, longest);
        state.SetLabel(why);
    }
    Forget(home);
    fs::remove_all(home);
}
BENCHMARK(BM_BootToTitle)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
