/*
 * Builds byte streams for the engine's DSP and GXG framings and runs the packet client against a
 * loopback TCP peer. LengthText and CarrierPacket assemble single packets. CarrierWire turns a
 * fuzz input into a wire, either passing it through or framing each part with a caller-supplied
 * function. FeedPacketClient connects a freshly created client, delivers the wire in one send and
 * pumps the receive dispatch until disconnection, then tears the client down and checks the pool.
 * g_closed is shared between the disconnect hook and the pump loop and is cleared before each run.
 */
#include "support/fuzz_packets.h"

#include <cstdlib>

#include "engine/i_mem.h"
#include "online/s_network.h"
#include "support/engine_reset.h"
#include "support/fuzz_home.h"
#include "support/tcp_peer.h"

namespace fuzzsupport {
namespace {

bool g_closed = false;
void OnClosed() { g_closed = true; }
void OnConnected() {}

}  // namespace

std::string LengthText(uint64_t n) {
    std::string digits = std::to_string(n);
    // Pads with NUL bytes to exactly ten characters: 42 gives "42" followed by eight '\0'. A
    // number with more than ten digits keeps only its first ten.
    digits.resize(10, '\0');
    return digits;
}

std::string CarrierPacket(std::string_view header, std::string_view specifier, uint64_t length, std::string_view body,
                          std::string_view terminator) {
    std::string packet(header);
    packet.append(specifier).append("C").append(LengthText(length)).append(body).append(terminator);
    return packet;
}

std::string CarrierWire(const uint8_t* data, size_t size, size_t letters, const CarrierFrame& frame) {
    if (size < 1) return {};
    // An odd first byte sends the remaining bytes unframed.
    if (data[0] & 1) return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string wire;
    // With an even first byte, each of up to 16 parts gets a specifier from its first `letters`
    // bytes, padded with spaces, and the rest as parameters; for example, letters 4 and part "AB"
    // give "AB  " and empty parameters.
    for (std::string_view part : SplitParts(data + 1, size - 1, 16)) {
        std::string specifier(part.substr(0, letters));
        specifier.resize(letters, ' ');
        wire += frame(specifier, part.size() > letters ? part.substr(letters) : std::string_view());
    }
    return wire;
}

void FeedPacketClient(uint8_t header, uint8_t sizeType, const std::string& bytes, void (*install)()) {
    // Created once and kept for the whole process, so every input connects to the same port.
    static testsupport::TcpListener* listener = new testsupport::TcpListener();
    testsupport::ResetEngine();
    FreshPool();
    g_closed = false;
    NW_Create();
    // A client that did not come up leaves nothing to exercise, so the run stops.
    if (NW_nState == 0) std::abort();
    NW_nHeaderType = header;
    NW_nPacketSizeType = sizeType;
    install();
    NW_fpDisconnectNextTask = OnClosed;
    NW_DSPConnect("127.0.0.1", listener->port(), OnConnected);
    testsupport::TcpConnection peer = listener->accept(2000);
    if (!peer.valid()) std::abort();
    peer.send(bytes);
    peer.close();
    // Dispatch does nothing once the state is 0, and it picks the receive routine matching the
    // framing.
    const auto dispatch = [header] {
        if (NW_nState == 0) return;
        if (header == NW_HEADER_DSP) NW_DSPReceive();
        else NW_Receive();
    };
    testsupport::RunUntil([&] {
        dispatch();
        return g_closed || NW_nState == 0;
    }, 5000);
    // One more pass handles data still buffered when the loop stopped.
    dispatch();
    NW_fpDisconnectNextTask = nullptr;
    // Only a client whose state is above 1 is disconnected before being destroyed.
    if (NW_nState > 1) NW_Disconnect();
    NW_Destroy();
    NW_Reset();
    ExpectPoolEmpty("the packet client");
    MEM_Reset();
    testsupport::ResetEngine();
}

}  // namespace fuzzsupport
