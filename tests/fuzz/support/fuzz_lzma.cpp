/*
 * Compresses a buffer with liblzma's raw LZMA1 encoder into a container with a 14-byte prefix.
 * Byte 0 is cleared, bytes 1–5 hold the encoded properties and bytes 6–13 hold a little-endian
 * size chosen by the caller, followed by the raw stream. Any encoder failure aborts the process,
 * so a returned container is complete.
 */
#include "support/fuzz_lzma.h"

#include <lzma.h>

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

std::vector<uint8_t> QuickLzmaContainer(const std::vector<uint8_t>& data, uint64_t header_size, bool end_marker) {
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 0);
    opt.dict_size = LZMA_DICT_SIZE_MIN;
    opt.mf = LZMA_MF_HC3;
    opt.nice_len = 8;
    opt.depth = 4;
    opt.ext_flags = end_marker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream s = LZMA_STREAM_INIT;
    // The output has headroom over the input (14 prefix bytes, half the input again, plus 1024) so
    // that a single LZMA_FINISH call can end the stream; a shortfall fails the LZMA_STREAM_END
    // check and aborts.
    std::vector<uint8_t> out(14 + data.size() + data.size() / 2 + 1024, 0);
    lzma_filter lz1 = {LZMA_FILTER_LZMA1, &opt};
    // The five property bytes are encoded from the same options as a plain LZMA1 filter and
    // written at offset 1.
    bool ok = lzma_raw_encoder(&s, filters) == LZMA_OK && lzma_properties_encode(&lz1, out.data() + 1) == LZMA_OK;
    if (ok) {
        s.next_in = data.data();
        s.avail_in = data.size();
        s.next_out = out.data() + 14;
        s.avail_out = out.size() - 14;
        ok = lzma_code(&s, LZMA_FINISH) == LZMA_STREAM_END;
        out.resize(out.size() - s.avail_out);
    }
    lzma_end(&s);
    if (!ok) {
        std::fprintf(stderr, "fuzz: the LZMA encoder failed\n");
        std::abort();
    }
    out[0] = 0;
    // The size is stored least significant byte first: for example, 300 gives 0x2C at byte 6, 0x01
    // at byte 7 and zeros after.
    for (int i = 0; i < 8; ++i) out[6 + i] = static_cast<uint8_t>(header_size >> (8 * i));
    return out;
}

}  // namespace fuzzsupport
