// Item-store pages of 50 items through the shop connection's reassembly and reply parsing.
// Whole: a page request and its reply on loopback against the fake shop server, through the main
// run loop. One byte per event: the same reply handed to the read callback a byte at a time.
// Goal: under 1 ms a page.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "online/Network.h"
#include "platform/RZ_net.h"
#include "support/fake_shop.h"

namespace {

// One group with id 3 holds 50 items with ids 1000 to 1049, and the page size is 50, so a single
// page reply carries the whole catalogue. The checks below depend on this when they expect
// nTotalItem to be 50.
testsupport::ShopCatalogue FiftyItems() {
    testsupport::ShopCatalogue c;
    testsupport::ShopGroup g{3, "Gear", {}};
    for (uint32_t i = 0; i < 50; ++i) g.items.push_back({1000 + i, 7, 1, 25, "A sturdy blade for a long road. #" + std::to_string(i)});
    c.groups = {g};
    c.pageSize = 50;
    return c;
}

// Connects to the fake server on loopback before timing starts. Each iteration then sends one page
// request and runs the loop in 0.01 s steps until the reply clears awaited or the connection
// leaves state 2.
void PageOnLoopback(benchmark::State& state) {
    host::loop_reset();
    host::settings_reset();
    Network_Reset();
    testsupport::FakeShop shop(FiftyItems());
    host::settings_set(host::kSettingShopHost, "127.0.0.1");
    host::settings_set(host::kSettingShopPort, std::to_string(shop.port()));
    Network_Connect(NETCMD_CONNECT);
    Network_SetNextState(0);
    // The connection counts as ready only in state 2 with nothing awaited. Without this wait, the
    // first timed page would also pay for the connect.
    testsupport::PumpShop(shop, [] { return Network_GetState() == 2 && g_netWork.awaited < 0; });
    g_NetStore.groupId[0] = 3;
    for (auto _ : state) {
        Network_SendData(NETCMD_ITEMSTORE_ITEM, 0);
        while (g_netWork.awaited >= 0 && Network_GetState() == 2) host::run_once(0.01);
    }
    // This is checked once after all runs, so it reports only the last page.
    if (g_NetStore.nTotalItem != 50) state.SkipWithError("the page did not arrive");
    Network_Disonnect();
    Network_Reset();
    host::settings_reset();
    host::loop_reset();
}
BENCHMARK(PageOnLoopback)->Unit(benchmark::kMicrosecond);

// g_page holds the whole reply, g_at is the next byte to hand out, and g_limit is how many bytes
// have arrived so far.
std::string g_page;
size_t g_at;
size_t g_limit;
// Hands out at most up to g_limit and returns -19 once caught up. For example, with g_limit 1,
// g_at 0 and any length, it copies 1 byte.
int32_t ReadPiece(RZ_NetSocket*, void* buffer, int32_t length) {
    if (g_at >= g_limit) return -19;
    const size_t n = std::min<size_t>(static_cast<size_t>(length), g_limit - g_at);
    std::memcpy(buffer, g_page.data() + g_at, n);
    g_at += n;
    return static_cast<int32_t>(n);
}
// Reports every write as fully sent.
int32_t WriteAll(RZ_NetSocket*, const void*, int32_t length) { return length; }

void PageByteByByte(benchmark::State& state) {
    host::loop_reset();
    Network_Reset();
    testsupport::FakeShop shop(FiftyItems());
    // The reply to request 1 for group 3, page 0, built once outside the timing.
    g_page = shop.Answer(testsupport::ShopPacket{1, NETCMD_ITEMSTORE_ITEM, testsupport::Be32(3) + testsupport::Be32(0)});
    RZ_NetSocket* socket = reinterpret_cast<RZ_NetSocket*>(RZ_netSocket(2, 1));
    g_netWork.socket = socket;
    g_netWork.state = 2;
    // Arms the connection to read a header first.
    g_netWork.expected = g_netWork.toReceive = NETWORK_HEADER_SIZE;
    Network_SetIo(ReadPiece, WriteAll);
    for (auto _ : state) {
        g_netWork.awaited = NETCMD_ITEMSTORE_ITEM;
        g_NetStore.nNextItem = 0;
        g_at = 0;
        // Raising g_limit one byte per callback means each ReceiveHeaderCB call sees exactly one
        // new byte.
        for (g_limit = 1; g_limit <= g_page.size(); ++g_limit) ReceiveHeaderCB(socket, 0, nullptr);
    }
    // The socket must still be the one installed above.
    if (g_NetStore.nTotalItem != 50 || g_netWork.socket != socket) state.SkipWithError("the page was not taken");
    Network_Disonnect();
    Network_Reset();
    host::loop_reset();
}
BENCHMARK(PageByteByByte)->Unit(benchmark::kMicrosecond);

}  // namespace
