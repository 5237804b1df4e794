// The engine's LZMA container and its three loaders: into a block of the size the caller knows,
// into a new engine-pool block, and into a zero-filled heap block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/i_lzma.h"
#include "engine/i_mem.h"
#include "platform/RZ_kernel.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool pool = (fuzzsupport::FreshPool(), true);
    (void)pool;
    if (size > UINT32_MAX) return 0;
    const uint32_t length = static_cast<uint32_t>(size);

    // A caller that sizes its buffer from the header, up to a megabyte.
    if (length >= 14) {
        const uint32_t want = std::min<uint32_t>(LZMA_GetDecodeSize(data), 1u << 20);
        std::vector<uint8_t> dest(want);
        LZMA_DecodeEx(data, length, dest.empty() ? nullptr : dest.data(), want);
    }

    void* out = nullptr;
    uint32_t out_size = 0;
    if (LZMA_Decode(data, length, &out, &out_size) == 1) MEM_Free(out);
    out = nullptr;
    if (LZMA_DecodeToHeap(data, length, &out, &out_size) == 1) RZ_knlFree(out);

    fuzzsupport::ExpectPoolEmpty("the LZMA loaders");
    return 0;
}
