// The map's ground on the sample field, on the game's 384 x 256 software screen: a full repaint
// of the view, a scroll of a few pixels (the saved ground copied shifted and two strips painted)
// and a frame that only restores the saved ground. The ratio of the three is the figure: a
// scroll should cost a small part of a repaint, a restore less still.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_gameloader.h"
#include "engine/i_memorytext.h"
#include "engine/i_mem.h"
#include "graphics/i_graphic.h"
#include "host/host_paths.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "ui/s_ui_control.h"
#include "world/s_map.h"

namespace {

// The sample bundle installed into a fresh home and the field loaded, once.
bool FieldReady() {
    static const bool ready = [] {
        const std::string home = std::filesystem::temp_directory_path().string() + "/velmar-bench-map";
        std::filesystem::remove_all(home);
        if (!host::paths_init(home, VELMAR_BUNDLE_DIR)) return false;
        MEM_Create();
        if (InitializeRendererFunctions(6) != 1 || RZ_cpufbInstall(384, 256) != 1 || GRP_Initialize() != 1) return false;
        COLOR_Initialize();
        if (!EXCELDATA_Create() || !GMAELOADER_LanguageSetting() || !GAMELOADER_ProcessPreLoad() ||
            !GAMELOADER_ProcessInstall() || GAMELOADER_CreateSprites() != 1)
            return false;
        CHARSYSTEM_Create();
        MAPSYSTEM_Create();
        MAP_Load(1);
        return MAP_nID == 1 && MAP_pTileSprite != nullptr;
    }();
    return ready;
}

void BM_GroundRepaint(benchmark::State& state) {
    if (!FieldReady()) return state.SkipWithError("the sample field could not be loaded");
    MAP_SetFocus(400, 300);
    for (auto _ : state) {
        MAP_nPaintType = MAP_PAINT_ALL;
        MAP_DrawBase();
    }
}
BENCHMARK(BM_GroundRepaint);

void BM_GroundScroll(benchmark::State& state) {
    if (!FieldReady()) return state.SkipWithError("the sample field could not be loaded");
    MAP_SetFocus(400, 300);
    MAP_nPaintType = MAP_PAINT_ALL;
    MAP_DrawBase();
    int step = 4;
    for (auto _ : state) {
        MAP_SetFocus(MAP_nFocusX + step, MAP_nFocusY + step / 2);
        step = -step;
        MAP_DrawBase();
    }
}
BENCHMARK(BM_GroundScroll);

void BM_GroundRestore(benchmark::State& state) {
    if (!FieldReady()) return state.SkipWithError("the sample field could not be loaded");
    MAP_nPaintType = MAP_PAINT_ALL;
    MAP_DrawBase();
    for (auto _ : state) MAP_DrawBase();
}
BENCHMARK(BM_GroundRestore);

}  // namespace
