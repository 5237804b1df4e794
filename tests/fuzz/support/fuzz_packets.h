// The engine's packet client over a real loopback connection for the packet fuzz targets: the
// bytes of an input arrive from a peer that then closes, and the client's framing reads and
// dispatches whatever whole packets they hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fuzzsupport {

// Connects a fresh client of the framing (with the native size type) to a loopback peer, lets
// install set the protocol user's hooks, sends the bytes in one write and closes; runs the loop
// until the client has read everything and disconnected, calling the framing's dispatch each pass
// and once more at the end; destroys the client and stops the run (abort) when pool memory was
// lost.
void FeedPacketClient(uint8_t header, uint8_t sizeType, const std::string& bytes, void (*install)());

// The ten-byte decimal length field of the DSP and GXG headers.
std::string LengthText(uint64_t n);

// A packet of the DSP or GXG framing: the header text, the specifier, "C", the length field of
// length, the body and the terminator.
std::string CarrierPacket(std::string_view header, std::string_view specifier, uint64_t length, std::string_view body,
                          std::string_view terminator = {});

// The bytes that a DSP or GXG fuzz input sends. Byte 0 bit 0 set: the rest as it is (hostile
// headers and lengths). Clear: the rest cut at "@part@" into at most 16 packets, each a specifier
// of `letters` letters (padded with spaces) and its parameters, framed by `frame`.
using CarrierFrame = std::function<std::string(const std::string& specifier, std::string_view params)>;
std::string CarrierWire(const uint8_t* data, size_t size, size_t letters, const CarrierFrame& frame);

}  // namespace fuzzsupport
