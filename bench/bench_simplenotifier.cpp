// One process call of the tick notifier over 1,000 scheduled entries, a tenth of them due (their
// callbacks run and their entries are freed), the rest waiting. The counter frame_share is the
// call's time as a share of the 66 ms frame period.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/i_mem.h"
#include "world/s_simplenotifier.h"

namespace {

constexpr double kFramePeriod = 0.066;
constexpr uint32_t kEntries = 1000;

uint32_t g_fired = 0;

void Count(NOTIFIER* entry) { g_fired += entry->userData[0]; }

void BM_NotifierProcess(benchmark::State& state) {
    MEM_Reset();
    MEM_Create();
    SIMPLENOTIFIER_Reset();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every tenth entry falls due on this call; the others wait far ahead.
        for (uint32_t i = 0; i < kEntries; ++i) {
            const uint8_t data[8] = {1, 0, 0, 0, 0, 0, 0, 0};
            SIMPLENOTIFIER_Add(i % 10 == 0 ? 0 : 1000, Count, data);
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SIMPLENOTIFIER_Process());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
        state.PauseTiming();
        for (uint32_t i = 0; i < g_nNotifierPoolMaxSize; ++i) SIMPLENOTIFIER_Remove(&g_pNotifierPool[i]);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(g_fired);
    if (state.iterations() > 0) {
        state.counters["frame_share"] = total / (static_cast<double>(state.iterations()) * kFramePeriod);
    }
    SIMPLENOTIFIER_Destroy();
    MEM_Reset();
}
BENCHMARK(BM_NotifierProcess)->UseManualTime();

}  // namespace
