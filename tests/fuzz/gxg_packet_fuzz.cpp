// The GXG framing as the packet client reads it: "DP" packets through the native dispatch (its
// client-handled types included), "IC" through the GXG handler. Byte 0 bit 0 set: the rest arrives
// as it is. Clear: the rest is cut at "@part@" into packets of a two-letter specifier and a body,
// each framed with the right length.
#include <cstddef>
#include <cstdint>
#include <string>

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
    std::string wire;
    if (data[0] & 1) {
        wire.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        for (std::string_view part : fuzzsupport::SplitParts(data + 1, size - 1, 16)) {
            std::string specifier(part.substr(0, 2));
            specifier.resize(2, ' ');
            const std::string_view body = part.size() > 2 ? part.substr(2) : std::string_view();
            wire += "GXG.01.00.07" + specifier + "C" + fuzzsupport::LengthText(body.size()) + std::string(body);
        }
    }
    fuzzsupport::FeedPacketClient(NW_HEADER_GXG, (data[0] >> 1) & 1, wire, [] {
        NW_fpReceive = ReadAll;
        SKTGXG_fpNextInit = [] {};
    });
    return 0;
}
