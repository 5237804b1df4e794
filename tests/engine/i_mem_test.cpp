// The fixed memory pool and the byte readers and writers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "engine/i_mem.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Defined only under AddressSanitizer, where it enables the poisoning checks below.
#define POOL_FENCED 1
#endif

namespace {

class MemPool : public ::testing::Test {
protected:
    // Reset comes before Create so each test starts from a freshly created, empty pool whatever an
    // earlier test left behind.
    void SetUp() override {
        MEM_Reset();
        MEM_Create();
    }
    void TearDown() override { MEM_Reset(); }

    // A block's byte distance from the pool base, which is the unit every placement expectation
    // uses.
    static size_t Offset(const void* p) { return static_cast<const uint8_t*>(p) - MEM_pBasePtr; }

    // Walks the used list and checks every rule the pool keeps.
    static void ExpectConsistent() {
        // Marks each descriptor as it is visited, so a cycle in the used list or a descriptor on
        // both lists fails at once.
        std::vector<bool> seen(MEM_CHAIN_COUNT, false);
        uint64_t used = 0;
        int32_t count = 0;
        uint64_t minStart = 0;
        // Lists are chains of descriptor indices linked through nNext, and any negative index ends
        // a chain.
        for (int32_t c = MEM_nChainUsed; c >= 0; c = MEM_pChainPool[c].nNext) {
            ASSERT_FALSE(seen[c]) << "descriptor " << c << " twice";
            seen[c] = true;
            // nStart holds an absolute address, so the base is subtracted to get the offset.
            const uint64_t off = MEM_pChainPool[c].nStart - reinterpret_cast<uintptr_t>(MEM_pBasePtr);
            EXPECT_EQ(off % 8, 0u);
            EXPECT_GE(off, minStart);
            EXPECT_LE(off + MEM_pChainPool[c].nSize, static_cast<uint64_t>(MEM_POOL_SIZE));
            // The next block may not start before this block's end rounded up to 8. For example, a
            // block at 0 of size 13 forces the next one to 16. Blocks must therefore be ascending,
            // aligned and non-overlapping.
            minStart = (off + MEM_pChainPool[c].nSize + 7) & ~uint64_t{7};
            used += MEM_pChainPool[c].nSize;
            ++count;
        }
        int32_t free = 0;
        for (int32_t c = MEM_nChainEmpty; c >= 0; c = MEM_pChainPool[c].nNext) {
            ASSERT_FALSE(seen[c]) << "descriptor " << c << " on both lists";
            seen[c] = true;
            ++free;
        }
        // Every descriptor sits on exactly one of the two lists.
        EXPECT_EQ(count + free, MEM_CHAIN_COUNT);
        // The used size is the sum of the requested sizes, not the rounded sizes.
        EXPECT_EQ(used, MEM_GetUsedPoolSize());
        EXPECT_EQ(count, MEM_nCurChainCnt);
        EXPECT_EQ(MEM_GetFreeMemory(), MEM_GetTotalPoolSize() - MEM_GetUsedPoolSize());
    }
};

TEST(MemPoolBeforeCreate, EveryAllocationFails) {
    MEM_Reset();
    EXPECT_EQ(MEM_Malloc(16), nullptr);
    EXPECT_EQ(MEM_GetChainEmpty(), -1);
    EXPECT_EQ(MEM_nChainUsed, -1);
    EXPECT_EQ(MEM_GetUsedPoolSize(), 0u);
}

TEST_F(MemPool, CreateSetsSizesAndFreeList) {
    // 16,384,000 bytes and 16384 descriptors, with the free list starting at descriptor 0.
    EXPECT_EQ(MEM_GetTotalPoolSize(), 16384000u);
    EXPECT_EQ(MEM_nChainsCount, 16384u);
    EXPECT_EQ(MEM_GetChainEmpty(), 0);
    EXPECT_EQ(MEM_GetFreeMemory(), 16384000u);
    EXPECT_EQ(MEM_pBasePtr, MEM_pCurrentPool);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(MEM_pBasePtr) % 8, 0u);
}

// Under AddressSanitizer only the bytes of blocks in use may be touched, so a reader that runs
// past its block or uses it after the free is caught as it would be on the system heap.
TEST_F(MemPool, OnlyBlocksInUseAreOpenToTheSanitizer) {
#ifdef POOL_FENCED
    auto* a = static_cast<uint8_t*>(MEM_Malloc(13));
    auto* b = static_cast<uint8_t*>(MEM_Malloc(8));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The 13-byte block is open for bytes 0..12. Byte 13 is padding up to 16, where b begins.
    EXPECT_FALSE(__asan_address_is_poisoned(a));
    EXPECT_FALSE(__asan_address_is_poisoned(a + 12));
    EXPECT_TRUE(__asan_address_is_poisoned(a + 13));  // the padding before the next block
    EXPECT_TRUE(__asan_address_is_poisoned(b + 8));
    MEM_Free(a);
    // Freeing a block poisons it again but leaves its neighbour open.
    EXPECT_TRUE(__asan_address_is_poisoned(a));
    EXPECT_FALSE(__asan_address_is_poisoned(b));
    MEM_Reset();  // a pool not created is plain memory again
    EXPECT_FALSE(__asan_address_is_poisoned(a));
#else
    GTEST_SKIP() << "not built with AddressSanitizer";
#endif
}

// The second block starts at the first block's size rounded up to 8, e.g. 9 gives 16 and 1001
// gives 1008. Each case recreates the pool so the first block lands at 0.
TEST_F(MemPool, SecondBlockStartsAtFirstSizeRoundedToEight) {
    const struct {
        uint32_t first;
        size_t secondOffset;
    } cases[] = {{1, 8}, {3, 8}, {4, 8}, {7, 8}, {8, 8}, {9, 16}, {13, 16}, {16, 16}, {100, 104}, {1001, 1008}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        MEM_Reset();
        MEM_Create();
        void* a = MEM_Malloc(c.first);
        void* b = MEM_Malloc(5);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Offset(a), 0u);
        EXPECT_EQ(Offset(b), c.secondOffset);
        ExpectConsistent();
    }
}

TEST_F(MemPool, FirstFitPlacementAfterFrees) {
    // Three blocks of 100 at 0, 104 and 208.
    void* a = MEM_Malloc(100);
    void* b = MEM_Malloc(100);
    void* c = MEM_Malloc(100);
    ASSERT_EQ(Offset(b), 104u);
    ASSERT_EQ(Offset(c), 208u);

    // The middle gap takes a block that fits; a block that does not fit after it goes past the end.
    MEM_Free(b);
    // d fills 104..154, so the next start is 160. That leaves only 48 bytes before c at 208, so e
    // (60 bytes) goes after c, which ends at 308 and rounds to 312.
    void* d = MEM_Malloc(50);
    EXPECT_EQ(Offset(d), 104u);
    void* e = MEM_Malloc(60);
    EXPECT_EQ(Offset(e), 312u);
    void* f = MEM_Malloc(48);  // exactly the 48 bytes left between d (ends at 160) and c
    EXPECT_EQ(Offset(f), 160u);
    ExpectConsistent();

    // Freeing the first block opens the front: a block that fits goes to the pool start,
    // a larger one does not.
    MEM_Free(a);
    void* g = MEM_Malloc(105);
    // The 104-byte front gap is too small for 105, so g goes after e: 312 + 60 = 372, rounded to
    // 376.
    EXPECT_EQ(Offset(g), 376u);
    void* h = MEM_Malloc(104);  // exactly the gap in front of d
    EXPECT_EQ(Offset(h), 0u);
    ExpectConsistent();
}

TEST_F(MemPool, FreeAndReuseOfDescriptors) {
    void* a = MEM_Malloc(10);
    void* b = MEM_Malloc(10);
    // Two allocations took descriptors 0 and 1 from the front of the free list.
    EXPECT_EQ(MEM_GetChainEmpty(), 2);
    // MEM_Free returns its argument.
    EXPECT_EQ(MEM_Free(a), a);
    // The freed descriptor goes on the front of the free list and is taken next.
    EXPECT_EQ(MEM_GetChainEmpty(), 0);
    void* c = MEM_Malloc(10);
    // Placement is first-fit, so the reused descriptor also gets a's old address.
    EXPECT_EQ(c, a);
    EXPECT_EQ(MEM_GetChainEmpty(), 2);
    MEM_Free(b);
    MEM_Free(c);
    EXPECT_EQ(MEM_nChainUsed, -1);
    EXPECT_EQ(MEM_GetUsedPoolSize(), 0u);
    ExpectConsistent();
}

TEST_F(MemPool, UsedSizeCountsRequestedBytes) {
    void* a = MEM_Malloc(1);
    void* b = MEM_Malloc(13);
    void* c = MEM_Malloc(1000);
    // The total is 1 + 13 + 1000 = 1014. After b is freed, 1001 remains.
    EXPECT_EQ(MEM_GetUsedPoolSize(), 1014u);
    EXPECT_EQ(MEM_nCurChainCnt, 3);
    EXPECT_EQ(MEM_GetFreeMemory(), 16384000u - 1014u);
    MEM_Free(b);
    EXPECT_EQ(MEM_GetUsedPoolSize(), 1001u);
    EXPECT_EQ(MEM_nCurChainCnt, 2);
    MEM_Free(a);
    MEM_Free(c);
    EXPECT_EQ(MEM_GetUsedPoolSize(), 0u);
    EXPECT_EQ(MEM_nCurChainCnt, 0);
}

// Each rejected request returns null, and each rejected free returns its argument. Neither touches
// the free list head, the block count or the used size. A pointer inside a block is not its start
// and is not freed.
TEST_F(MemPool, InvalidRequestsAndFreesChangeNothing) {
    void* a = MEM_Malloc(64);
    const int32_t empty = MEM_GetChainEmpty();

    EXPECT_EQ(MEM_Malloc(0), nullptr);
    // With 64 bytes already used, less than the total is free.
    EXPECT_EQ(MEM_Malloc(16384000u), nullptr);  // more than is free
    EXPECT_EQ(MEM_Malloc(0xFFFFFFFFu), nullptr);
    uint8_t* inside = static_cast<uint8_t*>(a) + 8;
    EXPECT_EQ(MEM_Free(inside), inside);
    EXPECT_EQ(MEM_Free(nullptr), nullptr);
    int outside = 0;
    MEM_Free(&outside);

    EXPECT_EQ(MEM_GetChainEmpty(), empty);
    EXPECT_EQ(MEM_nCurChainCnt, 1);
    EXPECT_EQ(MEM_GetUsedPoolSize(), 64u);
    ExpectConsistent();
}

TEST_F(MemPool, NoGapLargeEnoughReturnsNullAndKeepsDescriptor) {
    // The 1-byte block starts at 16,383,904 and the next start is 16,383,912, so 88 bytes remain
    // at the end. The 99 free bytes are split as 4 + 7 + 88.
    void* big = MEM_Malloc(16384000u - 100u);  // ends at 16,383,900; the next block starts at 16,383,904
    ASSERT_NE(big, nullptr);
    void* one = MEM_Malloc(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(Offset(one), 16383904u);
    // 99 bytes are free in total but only 88 lie behind the last block.
    const int32_t empty = MEM_GetChainEmpty();
    // A failed fit does not consume a descriptor.
    EXPECT_EQ(MEM_Malloc(96), nullptr);
    EXPECT_EQ(MEM_GetChainEmpty(), empty);
    EXPECT_EQ(MEM_nCurChainCnt, 2);
    void* fits = MEM_Malloc(88);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(Offset(fits), 16383912u);
    ExpectConsistent();
}

// With each of the 16384 descriptors holding a 1-byte block, only 131,072 bytes are spanned.
// Allocation still fails for lack of descriptors, not space.
TEST_F(MemPool, AllDescriptorsInUseFailsWithSpaceLeft) {
    std::vector<void*> blocks;
    for (int i = 0; i < MEM_CHAIN_COUNT; ++i) {
        void* p = MEM_Malloc(1);
        ASSERT_NE(p, nullptr) << i;
        blocks.push_back(p);
    }
    EXPECT_EQ(MEM_GetChainEmpty(), -1);
    EXPECT_GT(MEM_GetFreeMemory(), 1000000u);
    EXPECT_EQ(MEM_Malloc(1), nullptr);
    MEM_Free(blocks[5000]);
    // The freed slot spans 8 bytes before the next block, so a request of exactly 8 fits there.
    void* again = MEM_Malloc(8);
    EXPECT_EQ(again, blocks[5000]);
    EXPECT_EQ(MEM_Malloc(1), nullptr);
}

TEST_F(MemPool, RandomMixKeepsBlocksApartAndIntact) {
    // A fixed seed keeps the mix repeatable. Each block is filled with its own byte and checked
    // before it is freed and again at the end, so any overlap shows up as foreign bytes.
    std::mt19937 rng(12345);
    std::map<uint8_t*, std::pair<uint32_t, uint8_t>> live;  // start -> (size, fill byte)
    for (int step = 0; step < 4000; ++step) {
        const bool allocate = live.empty() || (rng() % 100) < 60;
        if (allocate) {
            const uint32_t size = 1 + rng() % 5000;
            uint8_t* p = static_cast<uint8_t*>(MEM_Malloc(size));
            ASSERT_NE(p, nullptr);
            const uint8_t fill = static_cast<uint8_t>(rng());
            std::memset(p, fill, size);
            live[p] = {size, fill};
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            for (uint32_t i = 0; i < it->second.first; ++i) ASSERT_EQ(it->first[i], it->second.second);
            MEM_Free(it->first);
            live.erase(it);
        }
        if (step % 500 == 0) ExpectConsistent();
    }
    ExpectConsistent();
    for (auto& [p, info] : live) {
        for (uint32_t i = 0; i < info.first; ++i) ASSERT_EQ(p[i], info.second);
    }
}

// Readers and writers.

TEST(MemBytes, SignedAndWideReadsOfKnownBytes) {
    // Reads are little-endian: FE FF is 0xFFFE unsigned or -2 signed. The 24-bit read uses only
    // the first three bytes.
    const uint8_t fe[] = {0xFE, 0xFF};
    EXPECT_EQ(MEM_ReadInt16(fe), -2);
    EXPECT_EQ(MEM_ReadUint16(fe), 0xFFFEu);
    const uint8_t abc[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(MEM_ReadUint24(abc), 0x030201u);
    EXPECT_EQ(MEM_ReadUint32(abc), 0x04030201u);
    const uint8_t b80[] = {0x80};
    EXPECT_EQ(MEM_ReadInt8(b80), -128);
    EXPECT_EQ(MEM_ReadUint8(b80), 128u);
    const uint8_t u64[] = {1, 2, 3, 4, 5, 6, 7, 0x88};
    EXPECT_EQ(MEM_ReadUint64(u64), 0x8807060504030201ull);
}

TEST(MemBytes, WritersAndReadersAtOddOffsets) {
    // Odd offsets show that no alignment is needed. The 0xAA fill exposes any byte written past a
    // value's width, on either side.
    for (size_t offset : {1u, 3u, 5u, 7u}) {
        SCOPED_TRACE(offset);
        uint8_t buf[32];
        std::memset(buf, 0xAA, sizeof(buf));
        uint8_t* p = buf + offset;

        EXPECT_EQ(MEM_WriteInt8(p, -3), p);
        EXPECT_EQ(p[0], 0xFD);
        EXPECT_EQ(MEM_ReadInt8(p), -3);
        EXPECT_EQ(MEM_WriteUint8(p, 0x1F0), p);  // the low byte only
        EXPECT_EQ(MEM_ReadUint8(p), 0xF0u);

        // -300 is 0xFED4 in two's complement, so it is stored as D4 FE.
        MEM_WriteInt16(p, -300);
        EXPECT_EQ(p[0], 0xD4);
        EXPECT_EQ(p[1], 0xFE);
        EXPECT_EQ(MEM_ReadInt16(p), -300);
        // Only the low 16 bits are stored, and p[2] shows that just two bytes were written.
        MEM_WriteUint16(p, 0x12345);
        EXPECT_EQ(MEM_ReadUint16(p), 0x2345u);
        EXPECT_EQ(p[2], 0xAA);

        MEM_WriteUint32(p, 0xDEADBEEF);
        const uint8_t le32[] = {0xEF, 0xBE, 0xAD, 0xDE};
        EXPECT_EQ(std::memcmp(p, le32, 4), 0);
        EXPECT_EQ(MEM_ReadUint32(p), 0xDEADBEEFu);
        // A 24-bit read of EF BE AD DE gives 0xADBEEF.
        EXPECT_EQ(MEM_ReadUint24(p), 0xADBEEFu);

        MEM_WriteUint64(p, 0x0123456789ABCDEFull);
        EXPECT_EQ(p[0], 0xEF);
        EXPECT_EQ(p[7], 0x01);
        EXPECT_EQ(MEM_ReadUint64(p), 0x0123456789ABCDEFull);
        EXPECT_EQ(p[8], 0xAA);
        EXPECT_EQ(buf[offset - 1], 0xAA);
    }
}

// The _S forms advance a cursor by their width. A zero or negative length writes nothing and
// leaves the cursor in place, giving 1 + 1 + 1 + 2 + 2 + 4 + 8 + 3 = 22.
TEST(MemBytes, CursorFormsAdvanceByTheirWidth) {
    uint8_t buf[64] = {};
    uint8_t* w = buf + 1;
    MEM_WriteInt8_S(&w, -1);
    MEM_WriteUint8_S(&w, 200);
    MEM_WriteInt16_S(&w, -2);
    MEM_WriteUint16_S(&w, 65000);
    MEM_WriteUint32_S(&w, 0x89ABCDEF);
    MEM_WriteUint64_S(&w, 0x1122334455667788ull);
    const char tail[] = "xyz";
    MEM_Write_S(&w, tail, 3);
    MEM_Write_S(&w, tail, 0);
    MEM_Write_S(&w, tail, -4);
    EXPECT_EQ(w - buf, 1 + 1 + 1 + 2 + 2 + 4 + 8 + 3);

    const uint8_t* r = buf + 1;
    EXPECT_EQ(MEM_ReadInt8_S(&r), -1);
    EXPECT_EQ(MEM_ReadUint8_S(&r), 200u);
    EXPECT_EQ(MEM_ReadInt16_S(&r), -2);
    EXPECT_EQ(MEM_ReadUint16_S(&r), 65000u);
    EXPECT_EQ(MEM_ReadUint32_S(&r), 0x89ABCDEFu);
    EXPECT_EQ(MEM_ReadUint64_S(&r), 0x1122334455667788ull);
    char out[4] = {};
    EXPECT_EQ(MEM_Read_S(out, &r, 3), out);
    EXPECT_STREQ(out, "xyz");
    EXPECT_EQ(r, w);
    MEM_Read_S(out, &r, -1);
    EXPECT_EQ(r, w);

    // 24-bit cursor reads and skips, through a writable cursor as well.
    uint8_t* m = buf + 1;
    // Skipping 1 + 1 + 2 + 2 = 6 lands on the 32-bit value, whose low three bytes are read. This
    // moves the cursor to buf + 10.
    MEM_Skip_S(&m, 6);
    EXPECT_EQ(MEM_ReadUint24_S(&m), 0xABCDEFu);
    EXPECT_EQ(m, buf + 10);
    // A negative skip moves the cursor back 3 bytes to re-read the full value.
    MEM_Skip_S(&m, -3);
    EXPECT_EQ(MEM_ReadUint32_S(&m), 0x89ABCDEFu);
}

}  // namespace
