#include "engine/i_lzma.h"

#include <lzma.h>

#include <cstdlib>

#include "engine/i_mem.h"
#include "platform/RZ_kernel.h"

namespace {

constexpr uint32_t kHeaderSize = 14;  // unread byte + 5 property bytes + 8 size bytes
constexpr uint32_t kFailed = 0xFFFFFFFFu;

uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Runs the raw decoder until dest is full; true only when every byte of dest was produced.
bool decode_stream(lzma_options_lzma* options, const uint8_t* in, size_t in_size, uint8_t* dest, uint32_t dest_size) {
    // The dictionary never needs to hold more than the output: a smaller one decodes the same
    // stream and keeps a hostile dictionary size from reserving gigabytes.
    if (options->dict_size > dest_size) options->dict_size = dest_size < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : dest_size;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&strm, filters) != LZMA_OK) return false;
    strm.next_in = in;
    strm.avail_in = in_size;
    strm.next_out = dest;
    strm.avail_out = dest_size;
    lzma_ret ret = LZMA_OK;
    while (strm.avail_out > 0) {
        size_t before_in = strm.avail_in, before_out = strm.avail_out;
        ret = lzma_code(&strm, LZMA_FINISH);
        if (ret != LZMA_OK) break;
        if (strm.avail_in == before_in && strm.avail_out == before_out) break;  // input ran out
    }
    bool full = strm.avail_out == 0;
    lzma_end(&strm);
    // A stream that ends (marker or truncation) before dest is full is a failure: the rest of
    // dest would hold nothing decoded.
    return full && (ret == LZMA_OK || ret == LZMA_STREAM_END);
}

}  // namespace

uint32_t LZMA_GetDecodeSize(const void* container) {
    return read_u32(static_cast<const uint8_t*>(container) + 6);
}

uint32_t LZMA_DecodeEx(const void* container, uint32_t length, void* dest, uint32_t dest_size) {
    if (container == nullptr || length < kHeaderSize || (dest == nullptr && dest_size > 0)) return kFailed;
    const uint8_t* src = static_cast<const uint8_t*>(container);

    lzma_filter filter = {LZMA_FILTER_LZMA1, nullptr};
    if (lzma_properties_decode(&filter, nullptr, src + 1, 5) != LZMA_OK) return kFailed;
    lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filter.options);

    // The decoder's probability table is taken from the engine pool, as the pool's budget
    // counts it; an exhausted pool fails the decode.
    const uint32_t probs = 1846u + (768u << (options->lc + options->lp));
    void* table = MEM_Malloc(probs * 2u);
    if (table == nullptr) {
        std::free(options);
        return kFailed;
    }
    bool ok = decode_stream(options, src + kHeaderSize, length - kHeaderSize, static_cast<uint8_t*>(dest), dest_size);
    MEM_Free(table);
    std::free(options);
    return ok ? dest_size : kFailed;
}

int32_t LZMA_Decode(const void* container, uint32_t length, void** out, uint32_t* out_size) {
    if (container == nullptr || length < kHeaderSize || out == nullptr) return 0;
    uint32_t size = LZMA_GetDecodeSize(container);
    void* block = MEM_Malloc(size);
    if (block == nullptr) return 0;
    if (LZMA_DecodeEx(container, length, block, size) != size) {
        MEM_Free(block);
        return 0;
    }
    *out = block;
    if (out_size != nullptr) *out_size = size;
    return 1;
}

int32_t LZMA_DecodeToHeap(const void* container, uint32_t length, void** out, uint32_t* out_size) {
    if (container == nullptr || length < kHeaderSize || out == nullptr) return 0;
    uint32_t size = LZMA_GetDecodeSize(container);
    if (size > LZMA_HEAP_LIMIT) return 0;
    void* block = RZ_knlCalloc(size);
    if (block == nullptr) return 0;
    if (LZMA_DecodeEx(container, length, block, size) != size) {
        RZ_knlFree(block);
        return 0;
    }
    *out = block;
    if (out_size != nullptr) *out_size = size;
    return 1;
}
