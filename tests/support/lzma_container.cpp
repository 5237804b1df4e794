/*
 * Builds LZMA test containers with liblzma, then patches byte 0 with the unread byte and bytes 6
 * to 13 with a little-endian size. The alone encoder writes its own 13-byte header from offset 1.
 * The raw encoder writes only the stream from offset 14, and the 5 property bytes are encoded into
 * offsets 1 to 5.
 */
#include "support/lzma_container.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include "engine/i_mem.h"

namespace testsupport {
namespace {
void put_u64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

lzma_options_lzma options() {
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 6);
    // The dictionary is limited to 64 KiB (1u << 16 bytes).
    opt.dict_size = 1u << 16;
    return opt;
}

// Runs an encoder over data into out from offset start on.
void encode(lzma_stream& s, const Bytes& data, Bytes& out, size_t start) {
    // Data size × 1.5 + 1024 bytes leaves room for incompressible input; `EXPECT_EQ` only records
    // a failure and does not stop the test.
    out.assign(data.size() + data.size() / 2 + 1024, 0);
    s.next_in = data.data();
    s.avail_in = data.size();
    s.next_out = out.data() + start;
    s.avail_out = out.size() - start;
    EXPECT_EQ(lzma_code(&s, LZMA_FINISH), LZMA_STREAM_END);
    // Trims the buffer to the bytes actually written.
    out.resize(out.size() - s.avail_out);
    lzma_end(&s);
}
}  // namespace

Bytes LzmaContainer(const Bytes& data, uint64_t header_size, uint8_t unread) {
    lzma_options_lzma opt = options();
    lzma_stream s = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_encoder(&s, &opt), LZMA_OK);
    Bytes out;
    encode(s, data, out, 1);
    out[0] = unread;
    put_u64(out.data() + 6, header_size);
    return out;
}

Bytes LzmaContainerWithoutMarker(const Bytes& data, uint64_t header_size, uint8_t unread) {
    lzma_options_lzma opt = options();
    opt.ext_flags = 0;  // no end marker
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream s = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_raw_encoder(&s, filters), LZMA_OK);
    Bytes out;
    encode(s, data, out, 14);
    lzma_filter lz1 = {LZMA_FILTER_LZMA1, &opt};
    EXPECT_EQ(lzma_properties_encode(&lz1, out.data() + 1), LZMA_OK);
    out[0] = unread;
    put_u64(out.data() + 6, header_size);
    return out;
}

Bytes CompressedFile(const Bytes& data) {
    // Brace initialisation gives one element of value 1, the flag, not a size.
    Bytes out{1};
    Bytes c = LzmaContainer(data, data.size(), 0);
    out.insert(out.end(), c.begin(), c.end());
    return out;
}

// A probe allocation proves the pool hands out blocks.
bool PoolReady() {
    // Other tests reset the pool when they end: create it again when it is gone.
    if (MEM_nTotalPoolSize == 0) MEM_Create();
    void* probe = MEM_Malloc(8);
    if (probe == nullptr) return false;
    MEM_Free(probe);
    return true;
}

}  // namespace testsupport
