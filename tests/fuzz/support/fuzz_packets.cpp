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
    digits.resize(10, '\0');
    return digits;
}

void FeedPacketClient(uint8_t header, uint8_t sizeType, const std::string& bytes, void (*install)()) {
    static testsupport::TcpListener* listener = new testsupport::TcpListener();
    testsupport::ResetEngine();
    FreshPool();
    g_closed = false;
    NW_Create();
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
    const auto dispatch = [header] {
        if (NW_nState == 0) return;
        if (header == NW_HEADER_DSP) NW_DSPReceive();
        else NW_Receive();
    };
    testsupport::RunUntil([&] {
        dispatch();
        return g_closed || NW_nState == 0;
    }, 5000);
    dispatch();
    NW_fpDisconnectNextTask = nullptr;
    if (NW_nState > 1) NW_Disconnect();
    NW_Destroy();
    NW_Reset();
    ExpectPoolEmpty("the packet client");
    MEM_Reset();
    testsupport::ResetEngine();
}

}  // namespace fuzzsupport
