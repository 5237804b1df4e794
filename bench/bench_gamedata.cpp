// Loading and registering a compressed game.dat (read the file, decode it into the pool,
// register the 88 tables) against decoding the same LZMA stream with liblzma's own
// classic-format decoder into a ready buffer. The ratio of the two is the figure to watch:
// everything the engine adds on top of the decode.
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "host/host_paths.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put_le(Bytes& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A game.dat image of table-like data, about 2 MB: 88 tables of 20 to 1,000 records of
// 16 to 160 bytes, each record a few small counters and ids with some noise.
Bytes image() {
    Bytes body;
    std::vector<size_t> offsets;
    uint32_t x = 2463534242u;
    for (int t = 0; t < 88; ++t) {
        const uint32_t count = 20 + (t * 37) % 981;
        const uint32_t size = 16 + (t * 13) % 145;
        offsets.push_back(body.size());
        put_le(body, count, 4);
        put_le(body, size, 2);
        for (uint32_t r = 0; r < count; ++r) {
            for (uint32_t c = 0; c < size; ++c) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                const uint8_t v = c < 2 ? static_cast<uint8_t>(r >> (8 * c)) : (c % 8 < 5 ? static_cast<uint8_t>(c * 3 + t) : static_cast<uint8_t>(x & 0x0F));
                body.push_back(v);
            }
        }
    }
    offsets.push_back(body.size());
    Bytes out;
    put_le(out, 88, 2);
    for (size_t o : offsets) put_le(out, o, 3);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The stored file: flag 1, the unread byte, the classic header with the real size, the stream.
struct Sample {
    Bytes data;
    Bytes file;
    std::string home;
    bool ok = false;
};

const Sample& sample() {
    static const Sample s = [] {
        Sample s;
        s.data = image();
        lzma_options_lzma opt;
        lzma_lzma_preset(&opt, 6);
        lzma_stream strm = LZMA_STREAM_INIT;
        Bytes out(s.data.size() + s.data.size() / 2 + 1024);
        if (lzma_alone_encoder(&strm, &opt) != LZMA_OK) return s;
        strm.next_in = s.data.data();
        strm.avail_in = s.data.size();
        strm.next_out = out.data() + 2;
        strm.avail_out = out.size() - 2;
        const lzma_ret r = lzma_code(&strm, LZMA_FINISH);
        out.resize(out.size() - strm.avail_out);
        lzma_end(&strm);
        if (r != LZMA_STREAM_END) return s;
        out[0] = 1;
        out[1] = 0;
        for (int i = 0; i < 8; ++i) out[7 + i] = static_cast<uint8_t>(static_cast<uint64_t>(s.data.size()) >> (8 * i));
        s.file = out;

        char dir[] = "/tmp/bench_gamedata.XXXXXX";
        if (mkdtemp(dir) == nullptr) return s;
        s.home = dir;
        std::filesystem::create_directories(s.home + "/bundle");
        FILE* f = std::fopen((s.home + "/bundle/game.dat").c_str(), "wb");
        if (f == nullptr) return s;
        const bool written = std::fwrite(s.file.data(), 1, s.file.size(), f) == s.file.size();
        s.ok = std::fclose(f) == 0 && written && host::paths_init(s.home + "/home", s.home + "/bundle");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(sample().home, ec);
        });
        return s;
    }();
    return s;
}

void BM_GameDataLoadAndRegister(benchmark::State& state) {
    const Sample& s = sample();
    if (!s.ok) {
        state.SkipWithError("no sample game.dat");
        return;
    }
    for (auto _ : state) {
        MEM_Reset();
        MEM_Create();
        EXCELDATA_Reset();
        if (!EXCELDATA_Create()) {
            state.SkipWithError("game.dat did not load");
            break;
        }
        benchmark::DoNotOptimize(ITEMDESCBASE_pData);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.data.size()));
}
BENCHMARK(BM_GameDataLoadAndRegister)->Unit(benchmark::kMillisecond);

void BM_LiblzmaDecodeOfTheSameStream(benchmark::State& state) {
    const Sample& s = sample();
    if (!s.ok) {
        state.SkipWithError("no sample game.dat");
        return;
    }
    Bytes out(s.data.size());
    for (auto _ : state) {
        lzma_stream strm = LZMA_STREAM_INIT;
        if (lzma_alone_decoder(&strm, UINT64_MAX) != LZMA_OK) {
            state.SkipWithError("decoder init failed");
            break;
        }
        strm.next_in = s.file.data() + 2;
        strm.avail_in = s.file.size() - 2;
        strm.next_out = out.data();
        strm.avail_out = out.size();
        const lzma_ret r = lzma_code(&strm, LZMA_FINISH);
        lzma_end(&strm);
        if (r != LZMA_STREAM_END) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.data.size()));
}
BENCHMARK(BM_LiblzmaDecodeOfTheSameStream)->Unit(benchmark::kMillisecond);

}  // namespace
