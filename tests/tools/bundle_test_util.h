// Readers the bundle tests use to look inside what the builder wrote, as the engine will.
#pragma once
#include <lzma.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bundle/bundle_bytes.h"
#include "bundle/bundle_table.h"
#include "bundle/bundle_json.h"

namespace bundletest {

using bundle::Bytes;

inline std::uint32_t rd(const Bytes& b, std::size_t off, int width) {
    return static_cast<std::uint32_t>(bundle::get_le(b, off, width));
}

// Decodes an LZMA container (unread byte, 13-byte header, stream) with liblzma's own decoder.
inline Bytes decode_container(const Bytes& c) {
    if (c.size() < 14) throw std::runtime_error("container too short");
    const std::uint32_t size = rd(c, 6, 4);
    Bytes out(size);
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&strm, UINT64_MAX) != LZMA_OK) throw std::runtime_error("decoder");
    strm.next_in = c.data() + 1;
    strm.avail_in = c.size() - 1;
    strm.next_out = out.data();
    strm.avail_out = out.size();
    lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    const std::size_t produced = out.size() - strm.avail_out;
    lzma_end(&strm);
    if (ret != LZMA_STREAM_END || produced != size) throw std::runtime_error("decode failed");
    return out;
}

// The data of a stored file with a flag byte: decoded when the flag is 1, else the bytes after it.
inline Bytes unwrap(const Bytes& file) {
    if (file.empty()) throw std::runtime_error("empty file");
    Bytes rest(file.begin() + 1, file.end());
    return file[0] == 1 ? decode_container(rest) : rest;
}

struct TableView {
    std::uint32_t count = 0;
    std::uint32_t size = 0;
    std::size_t data = 0;  // image offset of the first record
};

// Locates table i of a game.dat image the way the engine does.
inline TableView locate_table(const Bytes& image, int i) {
    const std::uint32_t n = rd(image, 0, 2);
    if (i < 0 || static_cast<std::uint32_t>(i) >= n) throw std::runtime_error("no such table");
    const std::size_t base = 2 + 3 * (static_cast<std::size_t>(n) + 1);
    const std::size_t at = base + rd(image, 2 + 3 * i, 3);
    return TableView{rd(image, at, 4), rd(image, at + 4, 2), at + 6};
}

// Text `id` of a text-table image.
inline std::string text_at(const Bytes& image, std::uint32_t id) {
    if (id >= rd(image, 0, 4)) throw std::runtime_error("no such text");
    std::size_t off = rd(image, 4 + 3 * id, 3);
    std::string s;
    while (image.at(off) != 0) s.push_back(static_cast<char>(image[off++]));
    return s;
}

// Parses a table source given as text.
inline bundle::Table parse_table(const std::string& json, const std::string& path = "t.json") {
    json_error_t err;
    bundle::JsonPtr root(json_loads(json.c_str(), JSON_REJECT_DUPLICATES, &err));
    if (!root) throw std::runtime_error(std::string("bad test json: ") + err.text);
    return bundle::table_from_json(root.get(), path);
}

// The source folder's data/ (set by CTest).
inline std::string source_data_dir() {
    const char* s = std::getenv("VELMAR_SOURCE_DIR");
    return std::string(s != nullptr ? s : ".") + "/data";
}

inline std::string build_dir() {
    const char* s = std::getenv("VELMAR_BUILD_DIR");
    return s != nullptr ? s : ".";
}

}  // namespace bundletest
