// Evaluation of formula texts as the game's damage, cost and experience formulas use them.
#include <benchmark/benchmark.h>

#include "engine/i_calculator.h"

namespace {

void BM_Formula(benchmark::State& state, const char* formula) {
    const int32_t values[] = {57, 12, 300, 4};
    for (auto _ : state) {
        benchmark::DoNotOptimize(CAL_Calculate(formula, values, 4));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_Formula, short_damage, "a 10 *");
BENCHMARK_CAPTURE(BM_Formula, defence, "a b 3 * + c 100 / -");
BENCHMARK_CAPTURE(BM_Formula, experience, "a a * 25 * a 150 * + 1000 + d 2 ^ *");
BENCHMARK_CAPTURE(BM_Formula, long_mix, "a b + c * d / 7 % a 2 ^ + b 3 ^ - c d * + 1000 / 99 + a b * c d * + -");
BENCHMARK_CAPTURE(BM_Formula, huge_exponent, "3 2147483647 ^");

}  // namespace
