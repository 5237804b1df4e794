// Pool allocation and freeing under a game-like mix, and the byte readers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/i_mem.h"

namespace {

// Sizes as the engine asks for them: mostly small records and texts, some work buffers,
// a few large tables.
uint32_t DrawSize(std::mt19937& rng) {
    const uint32_t kind = rng() % 100;
    if (kind < 70) return 8 + rng() % 248;
    if (kind < 95) return 256 + rng() % 4096;
    return 16384 + rng() % 65536;
}

// Keeps `live` blocks alive and replaces one at random per step.
void BM_PoolChurn(benchmark::State& state) {
    const size_t live = static_cast<size_t>(state.range(0));
    MEM_Reset();
    MEM_Create();
    std::mt19937 rng(42);
    std::vector<void*> blocks;
    blocks.reserve(live);
    for (size_t i = 0; i < live; ++i) blocks.push_back(MEM_Malloc(DrawSize(rng)));

    for (auto _ : state) {
        const size_t i = rng() % live;
        MEM_Free(blocks[i]);
        blocks[i] = MEM_Malloc(DrawSize(rng));
        benchmark::DoNotOptimize(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations());
    MEM_Reset();
}
BENCHMARK(BM_PoolChurn)->Arg(100)->Arg(500)->Arg(2000);

// A map load: allocate a few hundred blocks, then free them all in reverse order.
void BM_PoolLoadUnload(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    MEM_Reset();
    MEM_Create();
    std::mt19937 rng(7);
    std::vector<uint32_t> sizes(count);
    for (auto& s : sizes) s = DrawSize(rng);
    std::vector<void*> blocks(count);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) blocks[i] = MEM_Malloc(sizes[i]);
        for (size_t i = count; i-- > 0;) MEM_Free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
    MEM_Reset();
}
BENCHMARK(BM_PoolLoadUnload)->Arg(300);

// Reading table rows field by field at unaligned offsets.
void BM_ReadRows(benchmark::State& state) {
    std::vector<uint8_t> table(1 + 37 * 1000);
    std::mt19937 rng(1);
    for (auto& b : table) b = static_cast<uint8_t>(rng());
    for (auto _ : state) {
        uint64_t sum = 0;
        for (size_t row = 0; row < 1000; ++row) {
            const uint8_t* p = table.data() + 1 + row * 37;
            sum += MEM_ReadUint16(p) + MEM_ReadUint32(p + 2) + MEM_ReadUint24(p + 6) + MEM_ReadUint8(p + 9) +
                   static_cast<uint64_t>(MEM_ReadInt16(p + 10)) + MEM_ReadUint64(p + 12);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadRows);

}  // namespace
