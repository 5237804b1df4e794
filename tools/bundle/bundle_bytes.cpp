/*
 * Packs integers as little-endian bytes into byte vectors, reads whole files and replaces files by
 * a temporary write and rename, reporting each failure as a BundleError carrying the path.
 */
#include "bundle/bundle_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bundle/bundle_error.h"

namespace bundle {

// Emits the low byte first: 0x1234 with width 2 appends 0x34 then 0x12, and any bytes above width
// are dropped.
void put_le(Bytes& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void set_le(Bytes& out, std::size_t offset, std::uint64_t value, int width) {
    // at() throws std::out_of_range instead of growing the vector when offset + width passes its
    // end.
    for (int i = 0; i < width; ++i) out.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t get_le(const Bytes& in, std::size_t offset, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(in.at(offset + i)) << (8 * i);
    return value;
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BundleError(path + ": cannot open: " + std::strerror(errno));
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw BundleError(path + ": cannot read");
    return bytes;
}

void write_file_atomic(const std::string& path, const Bytes& bytes) {
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr) throw BundleError(path + ": cannot create: " + std::strerror(errno));
    // An empty vector writes nothing and counts as written; flush and close still run after a
    // short write so the file is always closed and their failures count too.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    // The rename runs only after a complete, flushed and closed write, so path keeps its old
    // contents on any failure and the leftover .tmp file is removed.
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw BundleError(path + ": cannot write");
    }
}

}  // namespace bundle
