/*
 * Checks the LZMA decoder against containers built by the test support helpers, each in two forms:
 * with and without an end marker. A `Form` pairs each builder with a name for the trace. Output
 * can go three ways, and each is released with its matching allocator: a heap block freed by
 * `RZ_knlFree`, a pool block freed by `MEM_Free`, or a caller's buffer through `LZMA_DecodeEx`.
 * The tests cover round trips, declared sizes over the limit, the ignored upper size word, short
 * and corrupt streams, and a pool too full for the decoder's table. Every test first skips itself
 * when the pool cannot hand out blocks.
 */
#include <gtest/gtest.h>
#include <lzma.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/i_lzma.h"
#include "engine/i_mem.h"
#include "platform/RZ_kernel.h"
#include "support/alloc_watch.h"
#include "support/lzma_container.h"

namespace {

using Bytes = std::vector<uint8_t>;

using testsupport::PoolReady;
// Expands to a bare `if` whose `GTEST_SKIP` returns from the test body, so it only works as a
// statement at the top of a test function.
#define REQUIRE_POOL() \
    if (!PoolReady()) GTEST_SKIP() << "the engine pool hands out no blocks"

// Sample data that compresses but is not trivial.
Bytes sample(size_t n) {
    // Positions whose index mod 64 is below 40 repeat a 20-character phrase, and the rest take
    // bits 16 to 23 of a linear congruential generator; for example, i = 5 gives `'u'` and i = 40
    // gives a pseudo-random byte.
    Bytes b(n);
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<uint8_t>((i % 64 < 40) ? "the quick brown fox "[i % 20] : (x >> 16));
    }
    return b;
}

// The declared size is passed apart from the data, so a header can promise more or fewer bytes
// than the stream holds.
Bytes container_with_marker(const Bytes& data, uint64_t header_size) {
    return testsupport::LzmaContainer(data, header_size);
}
Bytes container_without_marker(const Bytes& data, uint64_t header_size) {
    return testsupport::LzmaContainerWithoutMarker(data, header_size);
}

struct Form {
    const char* name;
    Bytes (*make)(const Bytes&, uint64_t);
};
const Form kForms[] = {{"marker", container_with_marker}, {"no marker", container_without_marker}};

TEST(Lzma, HeapRoundTripWithAndWithoutEndMarker) {
    REQUIRE_POOL();  // the decoder's table comes from the pool
    for (const Form& f : kForms) {
        // Three sizes, from a single byte up to past 64 KiB.
        for (size_t n : {size_t{1}, size_t{100}, size_t{70000}}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(n));
            Bytes data = sample(n);
            Bytes c = f.make(data, n);
            EXPECT_EQ(LZMA_GetDecodeSize(c.data()), n);
            void* out = nullptr;
            uint32_t size = 0;
            // A heap result is given back with `RZ_knlFree`, while the pool route below uses
            // `MEM_Free`.
            ASSERT_EQ(LZMA_DecodeToHeap(c.data(), static_cast<uint32_t>(c.size()), &out, &size), 1);
            ASSERT_EQ(size, n);
            EXPECT_EQ(std::memcmp(out, data.data(), n), 0);
            RZ_knlFree(out);
        }
    }
}

// A header that declares more than the heap form decodes is refused before any block is taken:
// a file of a hundred bytes cannot make the game reserve gigabytes.
TEST(Lzma, HeapFormRefusesSizesAboveItsLimit) {
    REQUIRE_POOL();
    const Bytes data = sample(100);
    // One size just past `LZMA_HEAP_LIMIT` and one near 4 GiB; `out` holds a sentinel to show it
    // is left untouched, and the size pointer may be null.
    for (uint64_t declared : {uint64_t{LZMA_HEAP_LIMIT} + 1, uint64_t{0xFFFFFFF0u}}) {
        SCOPED_TRACE(declared);
        const Bytes c = container_with_marker(data, declared);
        void* out = reinterpret_cast<void*>(0x1234);
        int32_t result = -1;
        // `LargestAllocation` reports the biggest request made while the lambda runs; staying
        // under 1 MiB shows the refusal came before any output block was reserved.
        const size_t largest = testsupport::LargestAllocation(
            [&] { result = LZMA_DecodeToHeap(c.data(), static_cast<uint32_t>(c.size()), &out, nullptr); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));
        EXPECT_LT(largest, size_t{1} << 20);
    }
}

TEST(Lzma, PoolRoundTrip) {
    REQUIRE_POOL();
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        Bytes data = sample(5000);
        Bytes c = f.make(data, data.size());
        void* out = nullptr;
        ASSERT_EQ(LZMA_Decode(c.data(), static_cast<uint32_t>(c.size()), &out, nullptr), 1);
        EXPECT_EQ(std::memcmp(out, data.data(), data.size()), 0);
        MEM_Free(out);
    }
}

TEST(Lzma, OnlyTheLowWordOfTheSizeCounts) {
    REQUIRE_POOL();
    Bytes data = sample(300);
    // The upper 32 bits are 7 and the low word is 300, and only the 300 is used.
    Bytes c = container_without_marker(data, (uint64_t{7} << 32) | 300u);
    EXPECT_EQ(LZMA_GetDecodeSize(c.data()), 300u);
    void* out = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(LZMA_DecodeToHeap(c.data(), static_cast<uint32_t>(c.size()), &out, &size), 1);
    EXPECT_EQ(size, 300u);
    RZ_knlFree(out);
}

// The stream gives fewer bytes than the header promises: a failure, never a block with
// undecoded bytes in it.
TEST(Lzma, StreamShorterThanTheHeaderFails) {
    REQUIRE_POOL();
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        Bytes data = sample(4000);
        // The header declares one byte more than the stream yields.
        Bytes c = f.make(data, data.size() + 1);
        void* out = reinterpret_cast<void*>(0x1234);
        uint32_t size = 77;
        EXPECT_EQ(LZMA_DecodeToHeap(c.data(), static_cast<uint32_t>(c.size()), &out, &size), 0);
        EXPECT_EQ(LZMA_Decode(c.data(), static_cast<uint32_t>(c.size()), &out, &size), 0);
        EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));
        EXPECT_EQ(size, 77u);
        Bytes dest(data.size() + 10);
        // With a destination larger than the stream can fill, the return is all ones rather than a
        // count.
        EXPECT_EQ(LZMA_DecodeEx(c.data(), static_cast<uint32_t>(c.size()), dest.data(), static_cast<uint32_t>(dest.size())),
                  0xFFFFFFFFu);
        // A destination shorter than the stream takes its first bytes.
        Bytes head(1000);
        EXPECT_EQ(LZMA_DecodeEx(c.data(), static_cast<uint32_t>(c.size()), head.data(), 1000), 1000u);
        EXPECT_EQ(std::memcmp(head.data(), data.data(), 1000), 0);
    }
}

TEST(Lzma, TruncatedAndCorruptContainersFail) {
    REQUIRE_POOL();
    Bytes data = sample(20000);
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        Bytes good = f.make(data, data.size());
        struct Case {
            const char* what;
            Bytes c;
        } cases[] = {
            {"stream cut in half", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
            {"header only", Bytes(good.begin(), good.begin() + 14)},
            {"shorter than the header", Bytes(good.begin(), good.begin() + 13)},
            {"bad properties", good},
            {"stream must start with 0", good},
        };
        // The last two cases copy `good` and are changed here at one byte each, after the array is
        // built.
        cases[3].c[1] = 225;
        cases[4].c[14] = 0xFF;
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            void* out = nullptr;
            EXPECT_EQ(LZMA_DecodeToHeap(k.c.data(), static_cast<uint32_t>(k.c.size()), &out, nullptr), 0);
            EXPECT_EQ(LZMA_Decode(k.c.data(), static_cast<uint32_t>(k.c.size()), &out, nullptr), 0);
            EXPECT_EQ(out, nullptr);
        }
    }
    // A null source is refused without touching the null output pointers.
    EXPECT_EQ(LZMA_Decode(nullptr, 100, nullptr, nullptr), 0);
}

TEST(Lzma, PoolRefusesEmptyAndOversizedBlocks) {
    REQUIRE_POOL();
    // Zero data with a declared size of zero: the pool route refuses an empty block, as it does
    // the near 4 GiB one.
    Bytes empty = container_with_marker(Bytes(), 0);
    void* out = nullptr;
    EXPECT_EQ(LZMA_Decode(empty.data(), static_cast<uint32_t>(empty.size()), &out, nullptr), 0);
    Bytes huge = container_with_marker(sample(100), 0xFFFFFFF0u);
    EXPECT_EQ(LZMA_Decode(huge.data(), static_cast<uint32_t>(huge.size()), &out, nullptr), 0);
    EXPECT_EQ(out, nullptr);
}

// With room for the output block but not for the decoder's table, the decode fails and the
// output block is given back.
TEST(Lzma, NoRoomForTheTableFreesTheBlock) {
    REQUIRE_POOL();
    const uint32_t n = 4096;
    Bytes data = sample(n);
    Bytes c = container_with_marker(data, n);
    // Largest block the pool can still give.
    uint32_t lo = 0, hi = 0x7FFFFFFF;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo + 1) / 2;
        void* p = MEM_Malloc(mid);
        if (p != nullptr) {
            MEM_Free(p);
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    ASSERT_GT(lo, n + 64);
    // The filler leaves about n + 16 bytes: enough for the output block, but not for the table.
    void* filler = MEM_Malloc(lo - n - 16);
    ASSERT_NE(filler, nullptr);
    // lc 3, lp 0: (1846 + 768 * 8) 16-bit entries.
    void* table_probe = MEM_Malloc((1846 + 768 * 8) * 2);
    if (table_probe != nullptr) {
        MEM_Free(table_probe);
        MEM_Free(filler);
        GTEST_SKIP() << "the pool has other gaps";
    }
    void* out = nullptr;
    EXPECT_EQ(LZMA_Decode(c.data(), static_cast<uint32_t>(c.size()), &out, nullptr), 0);
    EXPECT_EQ(out, nullptr);
    // Getting n bytes again shows the failed decode returned its output block.
    void* again = MEM_Malloc(n);  // the output block's room is free again
    EXPECT_NE(again, nullptr);
    MEM_Free(again);
    MEM_Free(filler);
}

}  // namespace
