// Speed of the path search on a 72 x 64 map: a goal 30 tiles away on open ground and a goal
// behind a wall that gives up after 101 steps, each with 0 and 79 other active characters
// (argument); and a frame's worst case, 80 characters each failing such a search; each reported as
// a share of the 66 ms frame too.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "character/s_character_system.h"
#include "character/s_path.h"
#include "engine/i_mem.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"

namespace {

constexpr double kFrameMs = 66.0;

// The hero at (40, 40) and the other active characters beside its way, all within reach of its
// searches; a wall at cell column 9 from the top to row 40 stands between the hero and the failing
// goal.
struct World {
    CHARACTER* hero = nullptr;
    explicit World(int others) {
        MEM_Reset();
        MEM_Create();
        CHARSYSTEM_Reset();
        CHARSYSTEM_Create();
        ASSYSTEM_Create();
        PATHPOOL_Create();
        MAPFEATURESYSTEM_Destroy();
        MAP_nW = 72;
        MAP_nH = 64;
        for (uint32_t y = 0; y < MAP_nH; ++y)
            for (uint32_t x = 0; x < MAP_nW; ++x) MAP_nBaseInfo[y][x] = x == 9 && y <= 40 ? MAP_CELL_BLOCKED : 0;
        hero = Place(40, 40);
        for (int i = 0; i < others; ++i) Place(200 + 24 * (i % 10), 24 + 24 * (i / 10));
    }
    ~World() {
        ASSYSTEM_Reset();
        CHARSYSTEM_Reset();
        MAP_nW = MAP_nH = 0;
        MEM_Reset();
    }
    static CHARACTER* Place(int x, int y) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        ch->nKind = CHAR_KIND_MONSTER;
        ch->nDisplayType = 2;
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        return ch;
    }
};

void BM_PathThirtyTiles(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const bool found = CHAR_SearchPathAsLocation(w.hero, 40, 40 + 8 * 30, 0);
        benchmark::DoNotOptimize(found);
        if (!found) state.SkipWithError("the goal was not found");
    }
    state.counters["share_of_frame"] = benchsupport::ShareOfFrame(kFrameMs);
}
BENCHMARK(BM_PathThirtyTiles)->Arg(0)->Arg(79);

void BM_PathGivesUpAfter101Steps(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const bool found = CHAR_SearchPathAsLocation(w.hero, 40 + 8 * 20, 40, 0);
        benchmark::DoNotOptimize(found);
        if (found) state.SkipWithError("the goal behind the wall was found");
    }
    state.counters["share_of_frame"] = benchsupport::ShareOfFrame(kFrameMs);
}
BENCHMARK(BM_PathGivesUpAfter101Steps)->Arg(0)->Arg(79);

// Eighty characters of one frame each search in vain with the other 79 about.
void BM_EightyFailingSearchesPerFrame(benchmark::State& state) {
    World w(79);
    double total_ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 80; ++i) benchmark::DoNotOptimize(CHAR_SearchPathAsLocation(w.hero, 40 + 8 * 20, 40, 0));
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_EightyFailingSearchesPerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
