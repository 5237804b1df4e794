// The GXG framing as the packet client reads it: "DP" packets through the native dispatch (its
// client-handled types included), "IC" through the GXG handler. Byte 0 bit 0 set: the rest arrives
// as it is. Clear: the rest is cut at "@part@" into packets of a two-letter specifier and a body,
// each framed with the right length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/i_net.h"
#include "online/s_network.h"
#include "support/fuzz_home.h"
#include "support/fuzz_packets.h"

namespace {

void ReadAll(int32_t, NETBUFFER* b) {
    char text[256];
    while (NET_ReadString(b, text, sizeof text) != nullptr) {
    }
    NET_ReadUInt16(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string wire = fuzzsupport::CarrierWire(data, size, 2, [](const std::string& specifier, std::string_view body) {
        return fuzzsupport::CarrierPacket("GXG.01.00.07", specifier, body.size(), body);
    });
    fuzzsupport::FeedPacketClient(NW_HEADER_GXG, (data[0] >> 1) & 1, wire, [] {
        NW_fpReceive = ReadAll;
        SKTGXG_fpNextInit = [] {};
    });
    return 0;
}
