// The shop connection's packet reader over a byte stream from a shop server, handed in through
// the socket's read callback in pieces of any size: headers and bodies split anywhere, several
// packets in one piece, lying lengths. Byte 0 picks the reply the connection awaits, byte 1 the
// piece sizes; the rest is the stream. The reader must stay inside its buffers, and a reply it
// refuses must leave the shop data as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/i_mem.h"
#include "online/Network.h"
#include "platform/RZ_net.h"
#include "ui/s_ui_popupmsg.h"

namespace {

const uint8_t* g_stream;
size_t g_at, g_end;

int32_t Read(RZ_NetSocket*, void* buffer, int32_t length) {
    if (g_at >= g_end) return -19;
    const size_t n = std::min<size_t>(static_cast<size_t>(length), g_end - g_at);
    std::memcpy(buffer, g_stream + g_at, n);
    g_at += n;
    return static_cast<int32_t>(n);
}

int32_t Write(RZ_NetSocket*, const void*, int32_t length) { return length; }

// The replies the connection may await (a revival is left out: it switches the game's state).
const int32_t kAwaited[] = {NETCMD_CONNECT,        NETCMD_PING,           NETCMD_BUYMONEY,
                            NETCMD_BUYMONEY_CONFIRM, NETCMD_ITEMSTORE_GROUP, NETCMD_ITEMSTORE_ITEM,
                            NETCMD_ITEMSTORE_BUY,  NETCMD_ITEMSTORE_BUYCONFIRM, NETCMD_REVIVAL_CONFIRM};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    MEM_Reset();
    MEM_Create();
    Network_Reset();
    POPUPMSG_Reset();
    const int32_t awaited = kAwaited[data[0] % (sizeof kAwaited / sizeof kAwaited[0])];
    const size_t piece = 1 + data[1] % 64;
    g_stream = data + 2;
    g_at = 0;
    const size_t length = size - 2;

    RZ_NetSocket* socket = reinterpret_cast<RZ_NetSocket*>(RZ_netSocket(2, 1));
    if (socket == nullptr) return 0;
    g_netWork.socket = socket;
    g_netWork.state = 2;
    g_netWork.expected = g_netWork.toReceive = NETWORK_HEADER_SIZE;
    if (awaited == NETCMD_PING) g_netWork.pingOut = 1;
    else g_netWork.awaited = awaited;
    g_NetStore.nGemBalance = 77;
    Network_SetIo(Read, Write);
    // One read event per piece, the pieces growing and shrinking with the position.
    for (size_t round = 0; g_at < length && g_netWork.socket == socket && round < length + 1; ++round) {
        g_end = std::min(length, g_at + 1 + (piece + round * 7) % 64);
        ReceiveHeaderCB(socket, 0, nullptr);
        if (g_at < g_end && g_netWork.socket == socket) break;  // the reader stopped taking bytes
    }
    POPUPMSG_Free();
    Network_Disonnect();
    Network_Reset();
    MEM_Reset();
    return 0;
}
