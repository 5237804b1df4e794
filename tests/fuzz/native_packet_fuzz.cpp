// The native framing as the packet client reads it, with the packets it handles itself (system
// notice, session check, notify) and a handler reading the rest. Byte 0 bit 1 picks the length
// field's size type. Bit 0 set: the rest arrives as it is. Clear: the rest is cut at "@part@" into
// packet bodies (type, server class, fields), each framed with its right length.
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
    NET_ReadString2(b, text, sizeof text);
    while (NET_ReadString(b, text, sizeof text) != nullptr) {
    }
}
int32_t Resend(int32_t) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t sizeType = (data[0] >> 1) & 1;
    std::string wire;
    if (data[0] & 1) {
        wire.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        for (std::string_view part : fuzzsupport::SplitParts(data + 1, size - 1, 16)) {
            const size_t n = part.size() + (sizeType == 1 ? 2 : 0);
            wire += static_cast<char>((n >> 8) & 0xFF);
            wire += static_cast<char>(n & 0xFF);
            wire += std::string(part);
        }
    }
    fuzzsupport::FeedPacketClient(NW_HEADER_NATIVE, sizeType, wire, [] {
        NW_fpReceive = ReadAll;
        NW_fpSend = Resend;
        NW_fpSystemNoticeNextTask = [] {};
    });
    return 0;
}
