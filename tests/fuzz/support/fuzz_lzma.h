// The engine's LZMA container written quickly, for targets that compress every input: a small
// dictionary and the fastest match finder, so that a run spends its time in the reader.
#pragma once
#include <cstdint>
#include <vector>

namespace fuzzsupport {

// One unread byte, the 13-byte header (properties, then header_size as the uncompressed size)
// and the stream of data, with or without its end marker.
std::vector<uint8_t> QuickLzmaContainer(const std::vector<uint8_t>& data, uint64_t header_size, bool end_marker);

}  // namespace fuzzsupport
