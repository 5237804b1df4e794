// Speed of the spawn points and the water ripples on the sample field: one run over 50 monster
// points that all produce, and a play frame's ripple work with the pool of 128 ripples in use on
// the pond (ageing them, then the ground and the middle layer with their two halves each).
// Reported as shares of the 66 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_sample.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_mapview.h"

namespace {

constexpr double kFrameMs = 66.0;
constexpr int kSlime = 1, kWolf = 2;
// The field's pond: tiles (10, 28) to (20, 35).
constexpr int kPondX = 10 * 16, kPondY = 28 * 16, kPondW = 11 * 16, kPondH = 8 * 16;

// The sample bundle installed into a fresh home and the field loaded, once.
bool FieldReady() {
    static const bool ready = benchsupport::SampleMapLoaded("velmar-bench-gen", 1, [] {
        GOBJSYSTEM_Create();
        GENSYSTEM_Create();
        return true;
    });
    return ready;
}

void BM_SpawnRunOverFiftyPoints(benchmark::State& state) {
    if (!FieldReady()) return state.SkipWithError("the sample field could not be loaded");
    double total_ms = 0;
    for (auto _ : state) {
        CHARSYSTEM_Initialize();
        GENSYSTEM_Initialize();
        for (int i = 0; i < GENSYSTEM_SIZE; ++i) GENSYSTEM_Add(1, i % 2 == 0 ? kSlime : kWolf, 2 + i % 25, 22 + i / 25, 3);
        const auto start = std::chrono::steady_clock::now();
        GENSYSTEM_Process();
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(GENSYSTEM_pData[GENSYSTEM_SIZE - 1].pProduct);
    }
    CHARSYSTEM_Initialize();
    GENSYSTEM_Initialize();
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_SpawnRunOverFiftyPoints);

void BM_PlayFrameWith128Ripples(benchmark::State& state) {
    if (!FieldReady()) return state.SkipWithError("the sample field could not be loaded");
    CHARSYSTEM_Initialize();
    MAP_SetFocus(kPondX + kPondW / 2, kPondY + kPondH / 2);
    double total_ms = 0;
    for (auto _ : state) {
        // The pool refilled at ages spread over a ripple's life, none old enough to go this frame.
        GOBJSYSTEM_RemoveAll();
        for (int i = 0; i < GOBJPOOL_SIZE; ++i) {
            GOBJ* ripple = GOBJPOOL_Allocate();
            ripple->x = static_cast<int16_t>(kPondX + (i * 37) % kPondW);
            ripple->y = static_cast<int16_t>(kPondY + (i * 53) % kPondH);
            ripple->nAge = static_cast<uint8_t>(i % 12);
            GOBJLIST_AddHead(&GOBJPOOL_pListUsed, ripple);
        }
        const auto start = std::chrono::steady_clock::now();
        GOBJSYSTEM_Process();
        MAP_nPaintType = MAP_PAINT_ALL;
        MAP_DrawBase();
        MAP_DrawLayer();
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    GOBJSYSTEM_RemoveAll();
    state.counters["share_of_frame"] = total_ms / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_PlayFrameWith128Ripples);

}  // namespace
