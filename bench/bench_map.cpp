// The map's ground on the sample field, on the game's 384 x 256 software screen: a full repaint
// of the view, a scroll of a few pixels (the saved ground copied shifted and two strips painted)
// and a frame that only restores the saved ground. The ratio of the three is the figure: a
// scroll should cost a small part of a repaint, a restore less still.
#include <benchmark/benchmark.h>

#include "bench_sample.h"
#include "world/s_map.h"

namespace {

// The sample bundle installed into a fresh home and the field loaded, once.
bool FieldReady() {
    static const bool ready = benchsupport::SampleMapLoaded("velmar-bench-map", 1);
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
