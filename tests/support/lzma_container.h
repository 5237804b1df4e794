// Test data in the engine's LZMA container (one unread byte, the classic 13-byte header with the
// uncompressed size, the stream), written with liblzma's encoders.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// The container with an end-marked stream; the header carries header_size.
Bytes LzmaContainer(const Bytes& data, uint64_t header_size, uint8_t unread = 0x5A);
// The container whose stream stops after the last byte (no end marker).
Bytes LzmaContainerWithoutMarker(const Bytes& data, uint64_t header_size, uint8_t unread = 0xA5);
// A data file stored compressed: flag byte 1, then the container with the real size.
Bytes CompressedFile(const Bytes& data);

// Creates the engine pool once per process; false when it hands out no blocks.
bool PoolReady();

}  // namespace testsupport
