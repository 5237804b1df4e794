// The virtual pad and the battle display over a play frame on the headless GL display: one step
// of the pad's objects and the drawing of all fourteen of them (three portraits with their class
// icons, gauges, buffs and skill-point marks, six shortcuts, one of them under its cool-down pie,
// the direction pad with its highlight), reported as a share of the 66 ms frame.
#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "character/s_checktime.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "graphics/i_graphic.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "graphics/w_Graphic.h"
#include "host/host_display.h"
#include "host/host_gl_view.h"
#include "host/host_paths.h"
#include "platform/RZ_graphic.h"
#include "touch/vp_control.h"
#include "ui/s_ui_control.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr double kFrameMs = 66.0;

struct Screen {
    std::unique_ptr<host::Display> display;
    std::unique_ptr<host::GLView> view;
    bool ready = false;
    Screen() {
        const std::string home = std::filesystem::temp_directory_path().string() + "/velmar-bench-touch";
        std::filesystem::remove_all(home);
        if (!host::paths_init(home, VELMAR_BUNDLE_DIR)) return;
        MEM_Create();
        std::string error;
        display = host::display_open(true, 960, 640, "bench", &error);
        if (!display || !display->make_current()) return;
        view = std::make_unique<host::GLView>(display.get(), 480.0f, 320.0f);
        if (InitializeRendererFunctions(6) != 1) return;
        SGL_grpInitialize(384, 256, view.get());
        if (g_pSGLFrameBuffer == nullptr || GRP_Initialize() != 1) return;
        COLOR_Initialize();
        if (!EXCELDATA_Create()) return;
        GRPX_Init();
        VP_Create();
        InitEnvInfoVPad(1);
        VP_ObjectInit();
        CHARSYSTEM_Create();
        PARTY_Initialize();
        PLAYER_Initialize();
        static BUFF buffs[3];
        for (int i = 0; i < PARTY_SIZE; ++i) {
            CHARACTER* ch = CHARSYSTEM_Allocate();
            if (ch == nullptr) return;
            ch->nKind = CHAR_KIND_HERO;
            ch->nClass = static_cast<int8_t>(i);
            ch->nLife = 50;
            ch->nMana = 20;
            ch->nExp = 300;
            ch->nSkillPoint = 1;
            buffs[i] = BUFF{};
            buffs[i].nID = static_cast<uint16_t>(i);
            buffs[i].nDuration = 400;
            ch->pBuffList = &buffs[i];
            PARTY_SetMember(i, ch);
        }
        PLAYER_pActivePlayer = PARTY_GetMember(0);
        PLAYER_ShortcutBar[0].nType = SHORTCUT_TYPE_ITEM;
        PLAYER_ShortcutBar[0].nID = 5;  // the red potion, cooling down
        PLAYER_ShortcutBar[0].nIcon = 5;
        PLAYER_ShortcutBar[0].nCount = 12;
        PLAYER_ShortcutBar[0].nState = SHORTCUT_STATE_WAIT;
        CHECKTIME_nPotionTick = 100;
        g_nGlobalCoolTimeCount = 10;
        VP_ObjectSetAni(VP_PAD, VP_ANI_RUN, 1000000, 1);
        ready = true;
    }
};

void BM_PadAndBattleDisplay(benchmark::State& state) {
    static Screen screen;
    if (!screen.ready) {
        state.SkipWithError("no headless GL display or sample bundle");
        return;
    }
    double total_ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        VP_Process();
        VP_Draw();
        glFinish();
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_PadAndBattleDisplay)->Unit(benchmark::kMillisecond);

}  // namespace
