// The carrier's DSP framing as the packet client reads it, with the carrier exchange's handlers.
// Byte 0 bit 0 set: the rest arrives as it is (hostile headers and lengths). Clear: the rest is
// cut at "@part@" into packets of a three-letter specifier and its parameters, each framed with
// the right length and terminator so the handlers see what the parameters say.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/s_network.h"
#include "support/fuzz_home.h"
#include "support/fuzz_packets.h"

namespace {
int opened = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string wire;
    if (data[0] & 1) {
        wire.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        for (std::string_view part : fuzzsupport::SplitParts(data + 1, size - 1, 16)) {
            std::string specifier(part.substr(0, 3));
            specifier.resize(3, ' ');
            const std::string_view params = part.size() > 3 ? part.substr(3) : std::string_view();
            if (specifier == "DNC" && !params.empty()) {
                // The first byte counts the parameters; the file that their size announces and the
                // terminator follow them.
                const size_t count = static_cast<uint8_t>(params[0]) % params.size();
                wire += "DSP.01.00.01DNCC" + fuzzsupport::LengthText(count) + std::string(params.substr(1)) + "\x17";
            } else {
                wire += "DSP.01.00.01" + specifier + "C" + fuzzsupport::LengthText(params.size()) + std::string(params) + "\x17";
            }
        }
    }
    fuzzsupport::FeedPacketClient(NW_HEADER_DSP, 0, wire, [] {
        NW_fpSend = SKTDSP_NetSend;
        NW_fpReceive = SKTDSP_NetReceive;
        SKTDSP_fpNextInit = [] { ++opened; };
    });
    return 0;
}
