// The engine's fixed memory pool and little-endian byte readers and writers.
#include "engine/i_mem.h"

#include <cstring>

// Under AddressSanitizer the pool is fenced like the system heap: only the bytes of blocks in use
// may be touched, so a read or write past a block (or after its free) is caught.
#if defined(__SANITIZE_ADDRESS__)
#define MEM_FENCED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEM_FENCED 1
#endif
#endif
#ifdef MEM_FENCED
#include <sanitizer/asan_interface.h>
#define MEM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define MEM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
// Without the sanitizer the fence macros compile to nothing, but their arguments are still
// evaluated, so both builds run the same expressions.
#define MEM_POISON(p, n) ((void)(p), (void)(n))
#define MEM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Aligned to 16, so every block offset rounded to MEM_ALIGNMENT is also an aligned address.
alignas(16) uint8_t MEM_pCurrentPool[MEM_POOL_SIZE];
uint8_t* MEM_pBasePtr = nullptr;
MEM_CHAIN MEM_pChainPool[MEM_CHAIN_COUNT];
uint32_t MEM_nChainsCount = 0;
uint32_t MEM_nTotalPoolSize = 0;
int32_t MEM_nChainUsed = -1;
int32_t MEM_nChainEmpty = -1;
uint32_t MEM_nUsedPoolSize = 0;
int32_t MEM_nCurChainCnt = 0;

namespace {

// Offset of a block's start from the pool start.
uint64_t MEM_OffsetOf(const MEM_CHAIN& chain) {
    // Subtracts the base address, so it is only meaningful after MEM_Create has set MEM_pBasePtr.
    return chain.nStart - reinterpret_cast<uintptr_t>(MEM_pBasePtr);
}

// The first offset at or after the end of a block, on the pool's alignment.
uint64_t MEM_EndOf(const MEM_CHAIN& chain) {
    uint64_t end = MEM_OffsetOf(chain) + chain.nSize;
    // Rounds the end up to the next multiple of 8: a block at offset 8 of size 5 ends at 13, and
    // the next block may start at (13 + 7) & ~7 = 16.
    return (end + (MEM_ALIGNMENT - 1)) & ~static_cast<uint64_t>(MEM_ALIGNMENT - 1);
}

}  // namespace

// Links descriptors 0 through 16383 into one free list ending in -1. It leaves the used list as it
// is (empty, -1, at process start) and fences the whole pool, so that under the sanitizer only
// allocated bytes can be touched.
void MEM_Create() {
    MEM_nChainsCount = MEM_CHAIN_COUNT;
    MEM_nTotalPoolSize = MEM_POOL_SIZE;
    MEM_pBasePtr = MEM_pCurrentPool;
    for (uint32_t i = 0; i < MEM_nChainsCount; ++i) {
        MEM_pChainPool[i].nNext = (i + 1 < MEM_nChainsCount) ? static_cast<int32_t>(i + 1) : -1;
    }
    MEM_nChainEmpty = 0;
    MEM_POISON(MEM_pCurrentPool, sizeof(MEM_pCurrentPool));
}

void MEM_Destroy() {}

void MEM_Reset() {
    // Lifts the fence so the pool bytes are ordinary memory again, as at process start; MEM_Create
    // fences them anew.
    MEM_UNPOISON(MEM_pCurrentPool, sizeof(MEM_pCurrentPool));
    std::memset(MEM_pChainPool, 0, sizeof(MEM_pChainPool));
    MEM_pBasePtr = nullptr;
    MEM_nChainsCount = 0;
    MEM_nTotalPoolSize = 0;
    MEM_nChainUsed = -1;
    MEM_nChainEmpty = -1;
    MEM_nUsedPoolSize = 0;
    MEM_nCurChainCnt = 0;
}

// Places the block first fit in address order. It tries the gap before the first block in use,
// then the gap after each block's aligned end, walking the used list, which this insertion keeps
// sorted by address. Sizes are counted as requested, not rounded.
void* MEM_Malloc(uint32_t size) {
    if (size == 0) return nullptr;
    // The second test keeps a used count above the total from slipping through the wrapped
    // subtraction in the first.
    if (MEM_nTotalPoolSize - MEM_nUsedPoolSize < size || MEM_nTotalPoolSize < MEM_nUsedPoolSize) return nullptr;
    // With no free descriptor the call fails, however many bytes remain.
    if (MEM_nChainEmpty < 0) return nullptr;

    const int32_t d = MEM_nChainEmpty;
    uint64_t offset = 0;
    int32_t prev = -1;  // the block the new one follows; -1 for the head of the list

    if (MEM_nChainUsed < 0) {
        offset = 0;
    } else if (MEM_OffsetOf(MEM_pChainPool[MEM_nChainUsed]) >= size) {
        offset = 0;
    } else {
        int32_t b = MEM_nChainUsed;
        for (;;) {
            const uint64_t candidate = MEM_EndOf(MEM_pChainPool[b]);
            // Blocks are in address order, so every later candidate lies further on. Once one
            // overruns the pool, none fits, and the call returns before taking a descriptor.
            if (candidate + size > MEM_nTotalPoolSize) return nullptr;  // the descriptor stays free
            const int32_t next = MEM_pChainPool[b].nNext;
            // The next block starts at or after this candidate, so the difference is the gap. For
            // a block at 0 of size 5, the candidate is 8; with the next block at 16, the gap is 8,
            // so a request of 8 fits and one of 9 moves on.
            if (next < 0 || MEM_OffsetOf(MEM_pChainPool[next]) - candidate >= size) {
                offset = candidate;
                prev = b;
                break;
            }
            b = next;
        }
    }

    // The descriptor is taken from the free list only once a place has been found.
    MEM_nChainEmpty = MEM_pChainPool[d].nNext;
    // No predecessor means offset 0, so the block becomes the new head in front of the old one,
    // keeping address order.
    if (prev < 0) {
        MEM_pChainPool[d].nNext = MEM_nChainUsed;
        MEM_nChainUsed = d;
    } else {
        MEM_pChainPool[d].nNext = MEM_pChainPool[prev].nNext;
        MEM_pChainPool[prev].nNext = d;
    }
    uint8_t* start = MEM_pBasePtr + offset;
    MEM_pChainPool[d].nStart = reinterpret_cast<uintptr_t>(start);
    MEM_pChainPool[d].nSize = size;
    // Alignment padding is not counted, so the free byte count can exceed the largest block a call
    // can obtain.
    MEM_nUsedPoolSize += size;
    ++MEM_nCurChainCnt;
    // Only the requested bytes are opened; the padding up to the next boundary stays fenced.
    MEM_UNPOISON(start, size);
    return start;
}

// Searches the used list for a descriptor whose start equals the address. Null or an address
// inside a block matches none, and the call changes nothing.
void* MEM_Free(void* address) {
    const uint64_t start = reinterpret_cast<uintptr_t>(address);
    int32_t prev = -1;
    for (int32_t c = MEM_nChainUsed; c >= 0; prev = c, c = MEM_pChainPool[c].nNext) {
        MEM_CHAIN& chain = MEM_pChainPool[c];
        if (chain.nStart != start) continue;
        MEM_nUsedPoolSize -= chain.nSize;
        --MEM_nCurChainCnt;
        MEM_POISON(address, chain.nSize);
        if (prev < 0) {
            MEM_nChainUsed = chain.nNext;
        } else {
            MEM_pChainPool[prev].nNext = chain.nNext;
        }
        chain.nStart = 0;
        chain.nSize = 0;
        // The freed descriptor goes on the head of the free list, so the next allocation takes it
        // first.
        chain.nNext = MEM_nChainEmpty;
        MEM_nChainEmpty = c;
        break;
    }
    return address;
}

uint32_t MEM_GetFreeMemory() {
    // Guards against a used count above the total, which would wrap the subtraction.
    if (MEM_nUsedPoolSize >= MEM_nTotalPoolSize) return 0;
    return MEM_nTotalPoolSize - MEM_nUsedPoolSize;
}

uint32_t MEM_GetTotalPoolSize() { return MEM_nTotalPoolSize; }
uint32_t MEM_GetUsedPoolSize() { return MEM_nUsedPoolSize; }
int32_t MEM_GetChainEmpty() { return MEM_nChainEmpty; }

// Readers.

namespace {

inline const uint8_t* MEM_Bytes(const void* address) { return static_cast<const uint8_t*>(address); }

uint64_t MEM_ReadLE(const void* address, int width) {
    const uint8_t* p = MEM_Bytes(address);
    uint64_t value = 0;
    // Reads from the highest byte down, shifting each in, so p[0] ends as the low byte: bytes 34
    // 12 give 0x1234.
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

void MEM_WriteLE(void* address, uint64_t value, int width) {
    uint8_t* p = static_cast<uint8_t*>(address);
    for (int i = 0; i < width; ++i) {
        // Stores the low byte first and shifts the next one down.
        p[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

}  // namespace

int32_t MEM_ReadInt8(const void* address) { return static_cast<int8_t>(MEM_Bytes(address)[0]); }
uint32_t MEM_ReadUint8(const void* address) { return MEM_Bytes(address)[0]; }
// The cast to int16_t sign-extends: bytes FF FF read as -1, while MEM_ReadUint16 gives 65535.
int32_t MEM_ReadInt16(const void* address) { return static_cast<int16_t>(MEM_ReadLE(address, 2)); }
uint32_t MEM_ReadUint16(const void* address) { return static_cast<uint32_t>(MEM_ReadLE(address, 2)); }
// Bytes 01 00 01 give 0x010001, which is 65537.
uint32_t MEM_ReadUint24(const void* address) { return static_cast<uint32_t>(MEM_ReadLE(address, 3)); }
uint32_t MEM_ReadUint32(const void* address) { return static_cast<uint32_t>(MEM_ReadLE(address, 4)); }
uint64_t MEM_ReadUint64(const void* address) { return MEM_ReadLE(address, 8); }

int32_t MEM_ReadInt8_S(const uint8_t** cursor) {
    int32_t v = MEM_ReadInt8(*cursor);
    *cursor += 1;
    return v;
}
uint32_t MEM_ReadUint8_S(const uint8_t** cursor) {
    uint32_t v = MEM_ReadUint8(*cursor);
    *cursor += 1;
    return v;
}
int32_t MEM_ReadInt16_S(const uint8_t** cursor) {
    int32_t v = MEM_ReadInt16(*cursor);
    *cursor += 2;
    return v;
}
uint32_t MEM_ReadUint16_S(const uint8_t** cursor) {
    uint32_t v = MEM_ReadUint16(*cursor);
    *cursor += 2;
    return v;
}
uint32_t MEM_ReadUint24_S(const uint8_t** cursor) {
    uint32_t v = MEM_ReadUint24(*cursor);
    *cursor += 3;
    return v;
}
uint32_t MEM_ReadUint32_S(const uint8_t** cursor) {
    uint32_t v = MEM_ReadUint32(*cursor);
    *cursor += 4;
    return v;
}
uint64_t MEM_ReadUint64_S(const uint8_t** cursor) {
    uint64_t v = MEM_ReadUint64(*cursor);
    *cursor += 8;
    return v;
}

void* MEM_Read_S(void* dest, const uint8_t** cursor, int32_t n) {
    if (n > 0) {
        std::memcpy(dest, *cursor, static_cast<size_t>(n));
        *cursor += n;
    }
    return dest;
}

// Nothing is checked; a negative n moves the cursor back.
void MEM_Skip_S(const uint8_t** cursor, int32_t n) { *cursor += n; }

// Writers.

void* MEM_WriteInt8(void* address, int32_t value) {
    // The cast keeps the two's-complement bits, so -1 is written as FF.
    MEM_WriteLE(address, static_cast<uint32_t>(value), 1);
    return address;
}
void* MEM_WriteUint8(void* address, uint32_t value) {
    MEM_WriteLE(address, value, 1);
    return address;
}
void* MEM_WriteInt16(void* address, int32_t value) {
    MEM_WriteLE(address, static_cast<uint32_t>(value), 2);
    return address;
}
void* MEM_WriteUint16(void* address, uint32_t value) {
    MEM_WriteLE(address, value, 2);
    return address;
}
void* MEM_WriteUint32(void* address, uint32_t value) {
    MEM_WriteLE(address, value, 4);
    return address;
}
void* MEM_WriteUint64(void* address, uint64_t value) {
    MEM_WriteLE(address, value, 8);
    return address;
}

void MEM_WriteInt8_S(uint8_t** cursor, int32_t value) {
    MEM_WriteInt8(*cursor, value);
    *cursor += 1;
}
void MEM_WriteUint8_S(uint8_t** cursor, uint32_t value) {
    MEM_WriteUint8(*cursor, value);
    *cursor += 1;
}
void MEM_WriteInt16_S(uint8_t** cursor, int32_t value) {
    MEM_WriteInt16(*cursor, value);
    *cursor += 2;
}
void MEM_WriteUint16_S(uint8_t** cursor, uint32_t value) {
    MEM_WriteUint16(*cursor, value);
    *cursor += 2;
}
void MEM_WriteUint32_S(uint8_t** cursor, uint32_t value) {
    MEM_WriteUint32(*cursor, value);
    *cursor += 4;
}
void MEM_WriteUint64_S(uint8_t** cursor, uint64_t value) {
    MEM_WriteUint64(*cursor, value);
    *cursor += 8;
}

// Uses memcpy, so the source must not overlap the bytes at the cursor.
void MEM_Write_S(uint8_t** cursor, const void* source, int32_t n) {
    if (n > 0) {
        std::memcpy(*cursor, source, static_cast<size_t>(n));
        *cursor += n;
    }
}
