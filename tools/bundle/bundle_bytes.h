// Little-endian byte writers and readers for the files the builder makes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bundle {

using Bytes = std::vector<std::uint8_t>;

// Appends value as `width` little-endian bytes (width 1 to 8).
void put_le(Bytes& out, std::uint64_t value, int width);
// Writes value as `width` little-endian bytes at offset; the bytes must already exist.
void set_le(Bytes& out, std::size_t offset, std::uint64_t value, int width);
// Reads `width` little-endian bytes at offset; the bytes must exist.
std::uint64_t get_le(const Bytes& in, std::size_t offset, int width);
// Reads a whole file; throws BundleError when it cannot be read.
Bytes read_file(const std::string& path);
// Replaces a file with bytes through a temporary file and a rename; throws BundleError on failure.
void write_file_atomic(const std::string& path, const Bytes& bytes);

}  // namespace bundle
