// The engine's packet client over a real loopback connection for the packet fuzz targets: the
// bytes of an input arrive from a peer that then closes, and the client's framing reads and
// dispatches whatever whole packets they hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// Connects a fresh client of the framing (with the native size type) to a loopback peer, lets
// install set the protocol user's hooks, sends the bytes in one write and closes; runs the loop
// until the client has read everything and disconnected, calling the framing's dispatch each pass
// and once more at the end; destroys the client and stops the run (abort) when pool memory was
// lost.
void FeedPacketClient(uint8_t header, uint8_t sizeType, const std::string& bytes, void (*install)());

// The ten-byte decimal length field of the DSP and GXG headers.
std::string LengthText(uint64_t n);

}  // namespace fuzzsupport
