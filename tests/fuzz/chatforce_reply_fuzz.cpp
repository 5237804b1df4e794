// The megaphone prompt's reading of the server's error reply (packet 310) over bytes from a peer:
// u8, u16 packet type, u16 code and a string with a 1-byte length, however short or long.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/i_mem.h"
#include "engine/i_net.h"
#include "gamestate/gamestate_minelevel.h"
#include "online/s_network.h"
#include "support/fuzz_home.h"
#include "ui/s_ui_popupmsg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MEM_Reset();
    MEM_Create();
    NETBUFFER b{};
    if (NET_CreateBuffer(&b, static_cast<uint32_t>(size)) == nullptr && size > 0) {
        MEM_Reset();
        return 0;
    }
    if (size > 0) std::memcpy(b.pData, data, size);
    NW_nProcessState = 2;
    CHATFORCE_NetError(&b);
    POPUPMSG_Free();
    POPUPMSG_Reset();
    NET_ReleaseBuffer(&b);
    fuzzsupport::ExpectPoolEmpty("the error reply");
    NW_nProcessState = 1;
    MEM_Reset();
    return 0;
}
