// Decoding a large container through the engine against decoding the same stream with
// liblzma's own classic-format decoder.
#include <benchmark/benchmark.h>
#include <lzma.h>

#include <cstdint>
#include <vector>

#include "engine/i_lzma.h"
#include "engine/i_mem.h"
#include "platform/RZ_kernel.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 8 << 20 = 8,388,608 bytes: the decoded size, and the exact length each decoder must produce.
constexpr size_t kSize = 8u << 20;

// Table-like data: repeated records with varying fields, the shape of the game's data files.
Bytes sample() {
    // Xorshift generator; in every 32-byte record bytes 0-19 hold their own position and the other
    // 12 are random in 0-31 (i = 33 gives 1).
    Bytes b(kSize);
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < kSize; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = (i % 32 < 20) ? static_cast<uint8_t>(i % 32) : static_cast<uint8_t>(x & 0x1F);
    }
    return b;
}

// One unread byte, then the classic header with the real size, then the stream.
const Bytes& container() {
    static const Bytes c = [] {
        Bytes data = sample();
        lzma_options_lzma opt;
        lzma_lzma_preset(&opt, 6);
        lzma_stream s = LZMA_STREAM_INIT;
        // Room for one and a half times the input plus 1024, so output that does not shrink still
        // fits.
        Bytes out(data.size() + data.size() / 2 + 1024);
        // Any encoder failure yields an empty vector, which the benchmarks check and skip on.
        if (lzma_alone_encoder(&s, &opt) != LZMA_OK) return Bytes();
        s.next_in = data.data();
        s.avail_in = data.size();
        // Output starts at offset 1, leaving the unread leading byte.
        s.next_out = out.data() + 1;
        s.avail_out = out.size() - 1;
        lzma_ret r = lzma_code(&s, LZMA_FINISH);
        // Trims to the leading byte plus what the encoder wrote.
        out.resize(out.size() - s.avail_out);
        lzma_end(&s);
        if (r != LZMA_STREAM_END) return Bytes();
        // The classic header is one property byte and four dictionary-size bytes, then the 8-byte
        // size; after the leading byte that size sits at bytes 6-13, overwritten here
        // little-endian with the real length.
        for (int i = 0; i < 8; ++i) out[6 + i] = static_cast<uint8_t>(static_cast<uint64_t>(data.size()) >> (8 * i));
        return out;
    }();
    return c;
}

// Creates the engine pool once and proves it with an 8-byte allocation.
bool pool_ready() {
    static const bool ready = [] {
        MEM_Create();
        void* probe = MEM_Malloc(8);
        if (probe == nullptr) return false;
        MEM_Free(probe);
        return true;
    }();
    return ready;
}

void BM_ContainerDecodeEx(benchmark::State& state) {
    const Bytes& c = container();
    if (c.empty() || !pool_ready()) {
        state.SkipWithError("no container or no engine pool");
        return;
    }
    Bytes out(kSize);
    for (auto _ : state) {
        uint32_t r = LZMA_DecodeEx(c.data(), static_cast<uint32_t>(c.size()), out.data(), kSize);
        if (r != kSize) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_ContainerDecodeEx)->Unit(benchmark::kMillisecond);

void BM_ContainerDecodeToHeap(benchmark::State& state) {
    const Bytes& c = container();
    if (c.empty() || !pool_ready()) {
        state.SkipWithError("no container or no engine pool");
        return;
    }
    for (auto _ : state) {
        void* out = nullptr;
        // Returns 1 on success; the heap buffer is freed each iteration, so its allocation is part
        // of the timed cost.
        if (LZMA_DecodeToHeap(c.data(), static_cast<uint32_t>(c.size()), &out, nullptr) != 1) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out);
        RZ_knlFree(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_ContainerDecodeToHeap)->Unit(benchmark::kMillisecond);

void BM_LiblzmaAloneDecoder(benchmark::State& state) {
    const Bytes& c = container();
    if (c.empty()) {
        state.SkipWithError("no container");
        return;
    }
    Bytes out(kSize);
    for (auto _ : state) {
        lzma_stream s = LZMA_STREAM_INIT;
        // UINT64_MAX lifts the memory limit.
        if (lzma_alone_decoder(&s, UINT64_MAX) != LZMA_OK) {
            state.SkipWithError("decoder init failed");
            break;
        }
        // The leading byte is skipped so liblzma reads the header itself.
        s.next_in = c.data() + 1;
        s.avail_in = c.size() - 1;
        s.next_out = out.data();
        s.avail_out = out.size();
        lzma_ret r = lzma_code(&s, LZMA_FINISH);
        lzma_end(&s);
        if (r != LZMA_STREAM_END) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts decoded bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_LiblzmaAloneDecoder)->Unit(benchmark::kMillisecond);

}  // namespace
