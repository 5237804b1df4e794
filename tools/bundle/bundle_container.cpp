/*
 * Maps between the container names sources use and the Container enum, and builds the stored
 * forms. wrap adds the flag byte; lzma_container makes an LZMA-alone stream behind one extra
 * leading byte and patches the true size into its header; decode_lzma_container reverses that.
 * Encoding uses liblzma preset 6 with a dictionary no larger than needed.
 */
#include "bundle/bundle_container.h"

#include <lzma.h>

#include "bundle/bundle_error.h"

namespace bundle {

Container container_from_name(const std::string& name, const std::string& where) {
    if (name == "raw") return Container::Raw;
    if (name == "plain") return Container::Plain;
    if (name == "lzma") return Container::Lzma;
    throw BundleError(where + ": unknown container '" + name + "' (raw, plain or lzma)");
}

const char* container_name(Container c) {
    switch (c) {
        case Container::Raw: return "raw";
        case Container::Plain: return "plain";
        case Container::Lzma: return "lzma";
    }
    return "?";
}

Bytes lzma_container(const Bytes& data) {
    lzma_options_lzma opt;
    // lzma_lzma_preset returns nonzero on failure, unlike the calls below that return LZMA_OK.
    if (lzma_lzma_preset(&opt, 6) != 0) throw BundleError("lzma: preset 6 is not available");
    // A dictionary no larger than the data keeps the decoder's memory small.
    std::uint32_t dict = LZMA_DICT_SIZE_MIN;
    while (dict < data.size() && dict < opt.dict_size) dict <<= 1;
    // The dictionary doubles from LZMA_DICT_SIZE_MIN until it covers the data or reaches the
    // preset's size: 10 KiB of data with a 4 KiB minimum stops at 16 KiB.
    opt.dict_size = dict;

    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&strm, &opt) != LZMA_OK) throw BundleError("lzma: cannot start the encoder");
    // The leading zero byte puts the 13-byte header at offset 1 (properties byte, 4-byte
    // dictionary size), so its 8-byte size field starts at offset 6.
    Bytes out(1, 0);  // the byte the decoder does not read
    std::uint8_t buf[65536];
    strm.next_in = data.data();
    strm.avail_in = data.size();
    lzma_ret ret = LZMA_OK;
    // Each pass drains up to 64 KiB of output; the loop stops on the first result other than
    // LZMA_OK.
    while (ret == LZMA_OK) {
        strm.next_out = buf;
        strm.avail_out = sizeof buf;
        ret = lzma_code(&strm, LZMA_FINISH);
        out.insert(out.end(), buf, buf + (sizeof buf - strm.avail_out));
    }
    lzma_end(&strm);
    // 14 is the leading byte plus the 13-byte header, the least that set_le at offset 6 needs.
    if (ret != LZMA_STREAM_END || out.size() < 14) throw BundleError("lzma: encoding failed");
    // The encoder leaves the size unknown; readers take the real size from the header.
    set_le(out, 6, data.size(), 8);
    return out;
}

Bytes decode_lzma_container(const Bytes& container, const std::string& where) {
    if (container.size() < 14) throw BundleError(where + ": LZMA container shorter than its 14-byte header");
    const std::uint64_t size = get_le(container, 6, 8);
    // The announced size is checked before it sizes the output buffer.
    if (size > 0xFFFFFFFFu) throw BundleError(where + ": LZMA container announces more than 4 GiB");
    Bytes out(static_cast<std::size_t>(size));
    lzma_stream strm = LZMA_STREAM_INIT;
    // UINT64_MAX sets no memory limit on the decoder.
    if (lzma_alone_decoder(&strm, UINT64_MAX) != LZMA_OK) throw BundleError("lzma: cannot start the decoder");
    // Skips the unread leading byte so the decoder starts at the header.
    strm.next_in = container.data() + 1;
    strm.avail_in = container.size() - 1;
    strm.next_out = out.data();
    strm.avail_out = out.size();
    // One call with the whole input and an output exactly the announced size; a stream yielding
    // more or fewer bytes fails the check below.
    const lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    const std::size_t produced = out.size() - strm.avail_out;
    lzma_end(&strm);
    if (ret != LZMA_STREAM_END || produced != out.size()) {
        throw BundleError(where + ": LZMA container does not decode to its " + std::to_string(size) + " bytes");
    }
    return out;
}

Bytes wrap(const Bytes& data, Container c) {
    // Raw returns a copy of data with no flag byte.
    if (c == Container::Raw) return data;
    Bytes out;
    if (c == Container::Plain) {
        out.reserve(data.size() + 1);
        out.push_back(0);
        out.insert(out.end(), data.begin(), data.end());
    } else {
        Bytes lz = lzma_container(data);
        out.reserve(lz.size() + 1);
        out.push_back(1);
        out.insert(out.end(), lz.begin(), lz.end());
    }
    return out;
}

}  // namespace bundle
