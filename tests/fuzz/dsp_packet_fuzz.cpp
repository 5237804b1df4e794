// The carrier's DSP framing as the packet client reads it, with the carrier exchange's handlers.
// Byte 0 bit 0 set: the rest arrives as it is (hostile headers and lengths). Clear: the rest is
// cut at "@part@" into packets of a three-letter specifier and its parameters, each framed with
// the right length and terminator so the handlers see what the parameters say.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "online/s_network.h"
#include "support/fuzz_home.h"
#include "support/fuzz_packets.h"

namespace {
int opened = 0;
constexpr std::string_view kHeader = "DSP.01.00.01", kEnd = "\x17";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string wire =
        fuzzsupport::CarrierWire(data, size, 3, [](const std::string& specifier, std::string_view params) {
            if (specifier == "DNC" && !params.empty()) {
                // The first byte counts the parameters; the file that their size announces and the
                // terminator follow them.
                const size_t count = static_cast<uint8_t>(params[0]) % params.size();
                return fuzzsupport::CarrierPacket(kHeader, specifier, count, params.substr(1), kEnd);
            }
            return fuzzsupport::CarrierPacket(kHeader, specifier, params.size(), params, kEnd);
        });
    fuzzsupport::FeedPacketClient(NW_HEADER_DSP, 0, wire, [] {
        NW_fpSend = SKTDSP_NetSend;
        NW_fpReceive = SKTDSP_NetReceive;
        SKTDSP_fpNextInit = [] { ++opened; };
    });
    return 0;
}
