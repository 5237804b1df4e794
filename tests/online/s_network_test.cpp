/*
 * Tests the game's network client against a real TCP peer on the local host. The fixture resets
 * memory and the engine. Connect then sets the framing (native, DSP or GXG) and the length-field
 * size type, connects, waits for state 5 and accepts the peer's side. Tests write framed bytes
 * from the peer and drive the client's per-frame dispatch through RunUntil, while plain hook
 * functions record every handler call in file-level globals. Simulated time from RunFor triggers
 * heartbeats and reply and connect time-outs. Tests without a connection check the MDN layout and
 * the specifier tables.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_msgque.h"
#include "engine/i_net.h"
#include "engine/i_util.h"
#include "engine/m_state.h"
#include "frontend/s_save.h"
#include "graphics/i_graphic.h"
#include "host/host_settings.h"
#include "online/s_network.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "platform/RZ_kernel.h"
#include "support/engine_reset.h"
#include "support/fake_carrier.h"
#include "support/tcp_peer.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_item.h"

namespace {

using testsupport::DspPacket;
using testsupport::GxgPacket;
using testsupport::LengthField;
using testsupport::NativePacket;
using testsupport::RunUntil;
using testsupport::TcpConnection;
using testsupport::TcpListener;

// One record for each call of the receive hook.
struct Received {
    int32_t type;
    std::string body;  // from the handler's position to the end of what was received
    bool large;        // in the large buffer
};
// These are file-level globals because the client's hooks are plain function pointers with no
// context. SetUp clears all of them before each test.
std::vector<Received> g_received;
int g_connected = 0;
int g_disconnected = 0;
int g_noticeTask = 0;
std::vector<int32_t> g_resent;

void OnReceive(int32_t type, NETBUFFER* b) {
    const uint32_t end = b->nSize;  // the dispatch shows the handler only what was received
    std::string body;
    // An empty body is recorded when the handler's position is already at or past the received
    // size.
    if (b->nPos < end) body.assign(reinterpret_cast<char*>(b->pData) + b->nPos, end - b->nPos);
    // The large flag comes from comparing the buffer's address with the client's large receive
    // buffer.
    g_received.push_back({type, body, b == &NW_sReceiveFileBuffer});
}
void OnConnected() { ++g_connected; }
void OnDisconnected() { ++g_disconnected; }
void OnNotice() { ++g_noticeTask; }
// Records the type it is asked to resend and reports 1 to the client.
int32_t OnResend(int32_t type) {
    g_resent.push_back(type);
    return 1;
}

class NetClient : public ::testing::Test {
protected:
    void SetUp() override {
        // Memory is reset and recreated before the engine reset, so the engine starts on a fresh
        // allocator.
        MEM_Reset();
        MEM_Create();
        testsupport::ResetEngine();
        g_received.clear();
        g_resent.clear();
        g_connected = g_disconnected = g_noticeTask = 0;
    }
    void TearDown() override {
        // Clears the hook first, so the disconnect done by the teardown never reaches a test's
        // counters.
        NW_fpDisconnectNextTask = nullptr;
        // State 1 is the idle state the tests expect after a close; anything above it still has a
        // connection to drop.
        if (NW_nState > 1) NW_Disconnect();
        NW_Destroy();
        testsupport::ResetEngine();
        MEM_Reset();
    }
    // Connects with the framing to the listener and accepts the connection.
    TcpConnection Connect(uint8_t header, int sizeType = 0) {
        // Framing and size type are set after NW_Create and before the connect, so the connection
        // reads with them from its first byte.
        NW_Create();
        NW_nHeaderType = header;
        NW_nPacketSizeType = static_cast<uint8_t>(sizeType);
        NW_fpReceive = OnReceive;
        NW_fpDisconnectNextTask = OnDisconnected;
        NW_DSPConnect("127.0.0.1", listener.port(), OnConnected);
        // Waits for either hook, so a failed connect ends the wait instead of timing out. State 5
        // is then checked as the connected state.
        EXPECT_TRUE(RunUntil([] { return g_connected == 1 || g_disconnected > 0; }));
        EXPECT_EQ(NW_nState, 5);
        return listener.accept();
    }
    // Runs frames of the framing's dispatch until n packets came or the connection closed.
    static bool Deliver(size_t n) {
        // DSP framing has its own dispatch; native and GXG packets both go through NW_Receive.
        return RunUntil([n] {
            if (NW_nHeaderType == NW_HEADER_DSP) NW_DSPReceive();
            else NW_Receive();
            return g_received.size() >= n || g_disconnected > 0;
        }, 3000);
    }
    static bool Closed() {
        return RunUntil([] { return g_disconnected > 0; }, 3000);
    }
    TcpListener listener;
};

TEST_F(NetClient, NativeBodiesUpTo1088BytesStayInASmallBuffer) {
    const struct {
        uint32_t length;  // the length field: type, server class and body
        bool large;
    } cases[] = {{4, false}, {1088, false}, {1089, true}, {NW_RECEIVE_FILE_BUFFER_SIZE, true}};
    TcpConnection peer = Connect(NW_HEADER_NATIVE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        g_received.clear();
        const std::string body(c.length - 4, 'x');
        ASSERT_TRUE(peer.send(NativePacket(700, 3, body)));
        ASSERT_TRUE(Deliver(1));
        ASSERT_EQ(g_received.size(), 1u);
        EXPECT_EQ(g_received[0].type, 700);
        EXPECT_EQ(g_received[0].body, body);
        EXPECT_EQ(g_received[0].large, c.large);
        EXPECT_EQ(g_disconnected, 0);
    }
}

TEST_F(NetClient, SizeTypeOneCountsTheLengthFieldItself) {
    TcpConnection peer = Connect(NW_HEADER_NATIVE, 1);
    // Length 2: an empty packet, handed to nobody; then a packet with a body.
    ASSERT_TRUE(peer.send(testsupport::U16(2) + NativePacket(701, 0, "ab", 1)));
    ASSERT_TRUE(Deliver(1));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].type, 701);
    EXPECT_EQ(g_received[0].body, "ab");
    EXPECT_EQ(g_disconnected, 0);
}

TEST_F(NetClient, PacketsSplitIntoSingleBytesArriveWhole) {
    TcpConnection peer = Connect(NW_HEADER_NATIVE);
    const std::string packet = NativePacket(702, -1, "split");
    for (char c : packet) {
        ASSERT_TRUE(peer.send(std::string(1, c)));
        // A predicate that never holds simply runs frames, so each byte arrives in a separate
        // frame before the next is sent.
        RunUntil([] { return false; }, 5);
    }
    ASSERT_TRUE(Deliver(1));
    EXPECT_EQ(g_received.at(0).body, "split");
}

TEST_F(NetClient, HostileLengthsCloseTheConnection) {
    const struct {
        const char* what;
        uint8_t header;
        int sizeType;
        std::string bytes;
    } cases[] = {
        {"native above the large buffer", NW_HEADER_NATIVE, 0, testsupport::U16(10305) + std::string(8, 'x')},
        {"native 65535", NW_HEADER_NATIVE, 0, testsupport::U16(65535) + std::string(8, 'x')},
        {"size type 1, length 0", NW_HEADER_NATIVE, 1, testsupport::U16(0) + std::string(8, 'x')},
        {"size type 1, length 1", NW_HEADER_NATIVE, 1, testsupport::U16(1) + std::string(8, 'x')},
        {"DSP ten digits", NW_HEADER_DSP, 0, "DSP.01.00.01IPCC9999999999" + std::string(8, 'x')},
        {"DSP length past the large buffer", NW_HEADER_DSP, 0, "DSP.01.00.01SLCC" + LengthField(10304) + "x"},
        {"DSP length not digits", NW_HEADER_DSP, 0, "DSP.01.00.01SLCC12a\0\0\0\0\0\0\0" + std::string(20, 'x')},
        {"DSP length with no digits", NW_HEADER_DSP, 0, "DSP.01.00.01SLCC" + std::string(10, '\0') + "x"},
        {"DNC file size ten digits", NW_HEADER_DSP, 0,
         "DSP.01.00.01DNCC" + LengthField(15) + std::string(2, '\0') + testsupport::Text8("10") + "9999999999"},
        {"DNC file past the buffer", NW_HEADER_DSP, 0,
         "DSP.01.00.01DNCC" + LengthField(15) + std::string(2, '\0') + testsupport::Text8("10") +
             testsupport::Digits10(10304 - 15)},
        {"DNC parameters without a size", NW_HEADER_DSP, 0,
         "DSP.01.00.01DNCC" + LengthField(5) + std::string(2, '\0') + testsupport::Text8("10")},
        {"DNC name past its parameters", NW_HEADER_DSP, 0,
         "DSP.01.00.01DNCC" + LengthField(3) + std::string(2, '\0') + "\xFF"},
        {"GXG ten digits", NW_HEADER_GXG, 0, "GXG.01.00.07DPC9999999999" + std::string(8, 'x')},
        {"GXG past the large buffer", NW_HEADER_GXG, 0, "GXG.01.00.07DPC" + LengthField(10305) + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_disconnected = g_connected = 0;
        g_received.clear();
        {
            TcpConnection peer = Connect(c.header, c.sizeType);
            ASSERT_TRUE(peer.send(c.bytes));
            ASSERT_TRUE(Closed());
            EXPECT_EQ(NW_nState, 1);
            EXPECT_EQ(NW_nSocket, nullptr);
            // Nothing of the refused packet reaches a handler.
            if (c.header == NW_HEADER_DSP) NW_DSPReceive();
            else NW_Receive();
            EXPECT_TRUE(g_received.empty());
        }
        // Each case builds its own client, because Connect starts with NW_Create.
        NW_fpDisconnectNextTask = nullptr;
        NW_Destroy();
    }
}

TEST_F(NetClient, FivePacketsWaitForTheFrameAndASixthCloses) {
    for (int count : {5, 6}) {
        SCOPED_TRACE(count);
        g_disconnected = g_connected = 0;
        g_received.clear();
        {
            TcpConnection peer = Connect(NW_HEADER_NATIVE);
            std::string burst;
            // Packet types 710 upward in one burst, all arriving within one frame.
            for (int i = 0; i < count; ++i) burst += NativePacket(710 + static_cast<uint32_t>(i), 0, "p");
            ASSERT_TRUE(peer.send(burst));
            if (count == 6) ASSERT_TRUE(Closed());
            else RunUntil([] { return g_disconnected > 0; }, 300);
            EXPECT_EQ(g_disconnected, count == 6 ? 1 : 0);
            // The five that found a buffer are still handed on at the next frame.
            NW_Receive();
            ASSERT_EQ(g_received.size(), 5u);
            for (int i = 0; i < 5; ++i) EXPECT_EQ(g_received[static_cast<size_t>(i)].type, 710 + i);
        }
        NW_fpDisconnectNextTask = nullptr;
        // Needed for the five-packet round, whose connection is still open.
        NW_Disconnect();
        NW_Destroy();
    }
}

TEST_F(NetClient, OneWayRequestsNeitherBlockNorAwait) {
    const struct {
        int32_t type;
        bool awaited;
        int32_t current;  // the current request type afterwards
    } cases[] = {{100, true, 100}, {2, false, 2}, {327, false, 327}, {308, false, 55}, {511, false, 55}};
    TcpConnection peer = Connect(NW_HEADER_NATIVE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // These values are reset each round, so every case starts unblocked with the keys on and a
        // known current type.
        NW_nCurrentSendPacketType = 55;
        NW_nProcessState = 1;
        KEY_bActive = 1;
        ASSERT_EQ(NW_PreparePacket(c.type), 1);
        ASSERT_EQ(NW_Send(c.type), 1);
        EXPECT_EQ(NW_nProcessState, c.awaited ? 2 : 1);
        EXPECT_EQ(KEY_bActive, c.awaited ? 0 : 1);
        EXPECT_EQ(NW_nCurrentSendPacketType, c.current);
        // An empty-bodied native packet is 6 bytes: the 2-byte length plus 4 bytes of type and
        // server class.
        EXPECT_EQ(peer.receive(6), NativePacket(static_cast<uint32_t>(c.type), 0, ""));
        // The next prepare needs the write buffer released and the connection still in state 5.
        ASSERT_TRUE(RunUntil([] { return NW_nState == 5 && NW_pWriteBuffer == nullptr; }));
    }
    // The reply to the awaited type unblocks; a reply of another type does not.
    NW_PreparePacket(100);
    NW_Send(100);
    // A reply of type 2 arrives while 100 is awaited.
    ASSERT_TRUE(peer.send(NativePacket(2, 0, "")));
    ASSERT_TRUE(Deliver(1));
    EXPECT_EQ(NW_nProcessState, 2);
    ASSERT_TRUE(peer.send(NativePacket(100, 0, "")));
    ASSERT_TRUE(Deliver(2));
    EXPECT_EQ(NW_nProcessState, 1);
    EXPECT_EQ(KEY_bActive, 1);
}

TEST_F(NetClient, ClientHandledPacketsAndTheSessionCheck) {
    TcpConnection peer = Connect(NW_HEADER_NATIVE);
    // The send hook receives the resend; NW_nLastSendPacketType supplies the type resent.
    NW_fpSend = OnResend;
    NW_nLastSendPacketType = 140;
    // Informs, notifies and heartbeat answers stop at the client; other types pass on.
    const std::vector<std::string> bursts = {
        NativePacket(10, 0, "zz") + NativePacket(151, 0, "zz") + NativePacket(153, 0, "zz"),
        NativePacket(163, 0, "zz") + NativePacket(164, 0, "zz") + NativePacket(166, 0, ""),
        NativePacket(511, 0, "") + NativePacket(309, 0, "\x01") + NativePacket(330, 0, std::string(1, '\x01')),
        NativePacket(330, 0, std::string(1, '\x00')) + NativePacket(720, 0, "end")};
    for (const std::string& burst : bursts) {
        ASSERT_TRUE(peer.send(burst));
        RunUntil([] { NW_Receive(); return false; }, 100);
    }
    ASSERT_TRUE(Deliver(1));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].type, 720);
    EXPECT_EQ(g_disconnected, 0);
    // Result 1 resends the last request once; another result goes to the network-error hook.
    EXPECT_EQ(g_resent, std::vector<int32_t>{140});
}

TEST_F(NetClient, SystemNoticesWithTheFlagSetTakeTheServerClass) {
    TcpConnection peer = Connect(NW_HEADER_NATIVE);
    NW_fpSystemNoticeNextTask = OnNotice;
    // Flag set with an empty text: the new server class, and the continuation at once.
    ASSERT_TRUE(peer.send(NativePacket(0, 77, std::string("\x01", 1) + testsupport::U16(0)) + NativePacket(720, 0, "")));
    ASSERT_TRUE(Deliver(1));
    EXPECT_EQ(NW_nServerClass, 77);
    EXPECT_EQ(g_noticeTask, 1);
    // Flag clear with an empty text: neither.
    ASSERT_TRUE(peer.send(NativePacket(0, 12, std::string("\x00", 1) + testsupport::U16(0)) + NativePacket(721, 0, "")));
    ASSERT_TRUE(Deliver(2));
    EXPECT_EQ(NW_nServerClass, 77);
    EXPECT_EQ(g_noticeTask, 1);
    // The server class goes out with the next packet.
    NW_PreparePacket(2);
    NW_Send(2);
    // The 77 taken from the notice fills the server-class field of the outgoing header.
    EXPECT_EQ(peer.receive(6), NativePacket(2, 77, ""));
}

TEST_F(NetClient, HeartbeatAfter15001Milliseconds) {
    TcpConnection peer = Connect(NW_HEADER_NATIVE);
    // Both times are set to now, so the heartbeat's elapsed time starts at zero.
    NW_nHeartbeatTime = NW_nSendTime = RZ_knlCurrentTime();
    testsupport::RunFor(15000);
    NW_CheckHeartbeat();
    // At exactly 15000 elapsed nothing goes out; one more tick sends type 511.
    EXPECT_TRUE(NW_TakeSentPackets().empty());
    testsupport::RunFor(1);
    NW_CheckHeartbeat();
    EXPECT_EQ(peer.receive(6), NativePacket(511, 0, ""));
    EXPECT_EQ(NW_nProcessState, 1);  // nothing awaited
}

TEST_F(NetClient, ReplyTimeOutDisconnectsWithTheErrorHook) {
    TcpConnection peer = Connect(NW_HEADER_NATIVE);
    NW_PreparePacket(100);
    NW_Send(100);
    // 60000 elapsed still leaves the connection open; the next tick ends it.
    testsupport::RunFor(60000);
    NW_Receive();
    EXPECT_EQ(NW_nState, 5);
    testsupport::RunFor(1);
    NW_Receive();
    EXPECT_EQ(NW_nState, 1);
    EXPECT_EQ(NW_nSocket, nullptr);
    // The time-out swaps the disconnect hook for the network-error continuation and clears the
    // awaited state.
    EXPECT_EQ(NW_fpDisconnectNextTask, NW_NextNetworkError);
    EXPECT_EQ(NW_nProcessState, 1);
}

TEST_F(NetClient, DspReplyTimeOutDisconnectsSoARetryStartsAfresh) {
    TcpConnection peer = Connect(NW_HEADER_DSP);
    // Prepare, then set the parameter length, then send is the order a DSP request goes out in.
    NW_DSPPreparePacket(SKTDSP_SLR);
    NW_DSPSetParamLength();
    NW_DSPSend();
    EXPECT_EQ(NW_nProcessState, 2);
    // The DSP time-out uses the test hook, so the disconnect is counted directly.
    testsupport::RunFor(60001);
    NW_DSPReceive();
    EXPECT_EQ(g_disconnected, 1);
    EXPECT_EQ(NW_nState, 1);
    EXPECT_EQ(NW_nSocket, nullptr);
    // The late reply finds no connection to answer on.
    peer.send(DspPacket("SLC", std::string(3, '\0')));
    NW_DSPReceive();
    EXPECT_TRUE(g_received.empty());
}

TEST_F(NetClient, ConnectTimeOuts) {
    for (uint8_t header : {NW_HEADER_NATIVE, NW_HEADER_DSP}) {
        SCOPED_TRACE(static_cast<int>(header));
        g_disconnected = 0;
        NW_Create();
        NW_nHeaderType = header;
        NW_fpDisconnectNextTask = OnDisconnected;
        // Forces the connecting state with a connect time of now, so 40001 elapsed passes the
        // connect time-out.
        NW_nState = 2;  // a connect whose answer does not come
        NW_nConnectTime = RZ_knlCurrentTime();
        testsupport::RunFor(40001);
        if (header == NW_HEADER_DSP) {
            NW_DSPReceive();
            EXPECT_EQ(g_disconnected, 1);
            EXPECT_EQ(NW_nState, 1);
        } else {
            NW_Receive();  // the native client only calls its (empty) error hook
            EXPECT_EQ(g_disconnected, 0);
            EXPECT_EQ(NW_nState, 2);
        }
        NW_fpDisconnectNextTask = nullptr;
        NW_Disconnect();
        NW_Destroy();
    }
}

TEST_F(NetClient, AnEmptyOrMissingAddressRefusesAtOnce) {
    NW_Create();
    NW_fpDisconnectNextTask = OnDisconnected;
    // An empty address fails inside the call itself; the hook has already run when it returns.
    NW_DSPConnect("", 7110, OnConnected);
    EXPECT_EQ(g_disconnected, 1);
    EXPECT_EQ(NW_nState, 1);
    // The game server of the settings: none by default.
    NW_ConnectGameServer(OnConnected);
    EXPECT_EQ(g_disconnected, 2);
    // A refused connection ends the same way once the loop hears of it.
    NW_DSPConnect("127.0.0.1", testsupport::ClosedPort(), OnConnected);
    // Closed is already satisfied by the two earlier disconnects, so the wait on the next line is
    // what waits for the refused connect.
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(RunUntil([] { return g_disconnected == 3; }));
    EXPECT_EQ(g_connected, 0);
}

TEST_F(NetClient, TheGameServerOfTheSettings) {
    // The setting holds host and port as "host:port".
    ASSERT_TRUE(host::settings_set(host::kSettingGameServer, "127.0.0.1:" + std::to_string(listener.port())));
    NW_ConnectGameServer(OnConnected);
    NW_fpReceive = OnReceive;
    ASSERT_TRUE(RunUntil([] { return g_connected == 1; }));
    TcpConnection peer = listener.accept();
    ASSERT_TRUE(peer.valid());
    ASSERT_TRUE(peer.send(NativePacket(730, 0, "hi")));
    ASSERT_TRUE(Deliver(1));
    EXPECT_EQ(g_received.at(0).body, "hi");
}

TEST_F(NetClient, DspLengthWithZeroBytesAndTheDncFile) {
    TcpConnection peer = Connect(NW_HEADER_DSP);
    // "12" followed by zero bytes reads as 12; the handler sees the parameters without the
    // terminator.
    const std::string params = "abcdefghijkl";
    ASSERT_TRUE(peer.send(DspPacket("SLC", params)));
    ASSERT_TRUE(Deliver(1));
    EXPECT_EQ(g_received[0].type, SKTDSP_SLC);
    EXPECT_EQ(g_received[0].body, params);
    EXPECT_FALSE(g_received[0].large);
    // A DNC with 20 bytes of parameters and a 500-byte file fills the large buffer with 521.
    static uint32_t filled = 0;
    NW_fpReceive = [](int32_t type, NETBUFFER* b) {
        filled = b->nLength;
        OnReceive(type, b);
    };
    // Two zero bytes, the 8-byte text field and the 10-digit file size make 2 + 8 + 10 = 20 bytes
    // of parameters.
    const std::string dnc = std::string(2, '\0') + testsupport::Text8("1234567") + testsupport::Digits10(500);
    ASSERT_EQ(dnc.size(), 20u);
    const std::string file(500, 'f');
    ASSERT_TRUE(peer.send("DSP.01.00.01DNCC" + LengthField(20) + dnc + file + "\x17"));
    ASSERT_TRUE(Deliver(2));
    EXPECT_EQ(g_received[1].type, SKTDSP_DNC);
    EXPECT_TRUE(g_received[1].large);
    EXPECT_EQ(g_received[1].body, dnc + file);
    // 521 is 20 bytes of parameters, 500 of file and the trailing 0x17 byte.
    EXPECT_EQ(filled, 521u);
    EXPECT_EQ(g_disconnected, 0);
}

TEST_F(NetClient, DspPacketsGoOutWithTheirHeader) {
    TcpConnection peer = Connect(NW_HEADER_DSP);
    // IPR's parameters are the content id from the settings followed by the phone number.
    std::strcpy(UTIL_pPhoneNumber, "01012345678");
    ASSERT_TRUE(host::settings_set(host::kSettingCarrierContentId, "1234567890"));
    ASSERT_EQ(SKTDSP_NetSend(SKTDSP_IPR), 1);
    EXPECT_EQ(NW_nProcessState, 2);
    testsupport::DspRequest r;
    ASSERT_TRUE(testsupport::ReadDsp(peer, &r));
    EXPECT_EQ(r.specifier, "IPR");
    EXPECT_EQ(r.params, "1234567890" "01012345678");
    // The DLR request goes out only after the IPR's write buffer is released.
    ASSERT_TRUE(RunUntil([] { return NW_pWriteBuffer == nullptr; }));
    ASSERT_EQ(SKTDSP_NetSend(SKTDSP_DLR), 1);
    ASSERT_TRUE(testsupport::ReadDsp(peer, &r));
    EXPECT_EQ(r.specifier, "DLR");
    EXPECT_EQ(r.params, std::string(1, '\x01'));
}

TEST(Mdn, FromThePhoneNumber) {
    const struct {
        const char* phone;
        std::string mdn;  // 11 bytes
    } cases[] = {
        {"01012345678", "01012345678"},
        {"01001234567", std::string("0101234567") + '\0'},  // the middle block's zero drops
        {"0161234567", std::string("0161234567") + '\0'},
        {"0160234567", std::string("016234567") + std::string(2, '\0')},
        {"010", std::string("010") + std::string(8, '\0')},  // short: as it is, zero-filled
        {"", std::string(11, '\0')},
        {"0101234567890", "01012345678"},  // long: its first 11 characters
        {"123456789012345678", "12345678901"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        uint8_t out[SKTDSP_MDN_SIZE + 4];
        // The 0x5A fill shows any write past the 11 MDN bytes.
        std::memset(out, 0x5A, sizeof out);
        SKTDSP_WriteMDN(c.phone, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), SKTDSP_MDN_SIZE), c.mdn);
        EXPECT_EQ(out[SKTDSP_MDN_SIZE], 0x5A);  // nothing past the 11 bytes
    }
}

TEST(PacketSpecifiers, BothWays) {
    // Every type below UNKNOWN survives the round trip. This includes 14, whose specifier is
    // empty, so an empty specifier maps back to 14.
    for (int32_t t = 0; t < SKTDSP_UNKNOWN; ++t) EXPECT_EQ(SKTDSP_GetPacketType(SKTDSP_GetPacketSpecifier(t)), t);
    EXPECT_EQ(SKTDSP_GetPacketType("XYZ"), SKTDSP_UNKNOWN);
    EXPECT_STREQ(SKTDSP_GetPacketSpecifier(14), "");
    for (int32_t t = 0; t < SKTGXG_UNKNOWN; ++t) EXPECT_EQ(SKTGXG_GetPacketType(SKTGXG_GetPacketSpecifier(t)), t);
    EXPECT_EQ(SKTGXG_GetPacketType("ZZ"), SKTGXG_UNKNOWN);
}

TEST_F(NetClient, GxgRoundTrip) {
    TcpConnection peer = Connect(NW_HEADER_GXG);
    ASSERT_EQ(NW_PreparePacket(100), 1);
    // NET_WriteString writes a length byte before the text, which gives "\x03gxg" in the native
    // body.
    NET_WriteString(NW_pWriteBuffer, "gxg");
    NW_Send(100);
    // The native packet and the terminator, with the native length counting neither the
    // terminator nor (size type 0) itself.
    const std::string native = NativePacket(100, 0, "\x03gxg");
    EXPECT_EQ(peer.receive(25 + native.size() + 1), GxgPacket("DP", native + "\x17"));
    // A DP reply goes to the native dispatch; an IC goes to the GXG handler.
    ASSERT_TRUE(peer.send(GxgPacket("DP", NativePacket(100, 0, "ok") + "\x17")));
    ASSERT_TRUE(Deliver(1));
    EXPECT_EQ(g_received[0].type, 100);
    // The native length counts neither the terminator nor itself, so the 0x17 is left in the
    // handler's body.
    EXPECT_EQ(g_received[0].body, "ok\x17");
    EXPECT_EQ(NW_nProcessState, 1);
    // Static so the captureless init hook can count its calls.
    static int inits = 0;
    SKTGXG_fpNextInit = [] { ++inits; };
    // An IC with a zero byte runs the init hook; the later IC with 5 disconnects without running
    // it again.
    ASSERT_TRUE(peer.send(GxgPacket("IC", std::string(1, '\0'))));
    ASSERT_TRUE(RunUntil([] { NW_Receive(); return inits == 1; }));
    ASSERT_TRUE(peer.send(GxgPacket("IC", std::string(1, '\x05'))));
    ASSERT_TRUE(RunUntil([] { NW_Receive(); return g_disconnected > 0; }));
    EXPECT_EQ(inits, 1);
}

TEST_F(NetClient, ThePeerClosingDisconnects) {
    TcpConnection peer = Connect(NW_HEADER_NATIVE);
    peer.close();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(NW_nState, 1);
    // Closing copies the current request type into the last-sent type.
    EXPECT_EQ(NW_nLastSendPacketType, NW_nCurrentSendPacketType);
}

TEST_F(NetClient, TheLogPacketCarriesTheItemInItsSaveForm) {
    TcpConnection peer = Connect(NW_HEADER_NATIVE);
    std::strcpy(UTIL_pPhoneNumber, "01012345678");
    NW_nCurrentSendPacketType = 55;
    ITEM item{};
    item.nUID = 0x0102030405060708ull;
    uint8_t form[64];
    const int32_t n = SAVE_SaveItem(form, form + sizeof form, &item);
    ASSERT_GT(n, 0);
    NW_ReqLog(3, &item);
    // The body is the phone number with a terminating zero, the log kind 3, the item UID low byte
    // first, the 2-byte length of the save form, and the save form as SAVE_SaveItem wrote it.
    std::string body = std::string("01012345678\0", 12) + "\x03" + std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8) +
                       testsupport::U16(static_cast<uint32_t>(n)) + std::string(reinterpret_cast<char*>(form), static_cast<size_t>(n));
    const std::string packet = NativePacket(308, 0, body);
    EXPECT_EQ(peer.receive(packet.size()), packet);
    EXPECT_EQ(NW_nCurrentSendPacketType, 55);  // a log is no request
    EXPECT_EQ(NW_nProcessState, 1);
}

// With the text controls the message box needs.
class NetClientBoxes : public NetClient {
protected:
    // The text screen must exist before the message box resets. Teardown frees the box before
    // resetting the text controls.
    void SetUp() override {
        NetClient::SetUp();
        ASSERT_TRUE(testsupport::StartTextScreen());
        POPUPMSG_Reset();
    }
    void TearDown() override {
        POPUPMSG_Free();
        POPUPMSG_Reset();
        TEXTCTRLSYSTEM2_Reset();
        NetClient::TearDown();
    }
};

TEST_F(NetClientBoxes, SystemNoticesWithATextOpenABox) {
    TcpConnection peer = Connect(NW_HEADER_NATIVE);
    NW_fpSystemNoticeNextTask = OnNotice;
    const std::string text = "Maintenance at noon";
    // Flag set: the box's OK runs the continuation.
    ASSERT_TRUE(peer.send(NativePacket(0, 9, std::string("\x01", 1) + testsupport::U16(static_cast<uint32_t>(text.size())) + text) +
                          NativePacket(720, 0, "")));
    ASSERT_TRUE(Deliver(1));
    ASSERT_TRUE(POPUPMSG_bOn & 1);
    EXPECT_EQ(std::string(POPUPMSG_pText), text);
    EXPECT_EQ(NW_nServerClass, 9);
    EXPECT_EQ(g_noticeTask, 0);
    ASSERT_NE(POPUPMSG_fpOK, nullptr);
    // Running the box's OK hook with its parameter is what starts the notice continuation.
    POPUPMSG_fpOK(POPUPMSG_nParam);
    EXPECT_EQ(g_noticeTask, 1);
    POPUPMSG_Free();
    // Flag clear: the keys come back and the box leaves through the network error; a text longer
    // than 255 bytes is cut.
    NW_nProcessState = 2;  // waiting for a reply
    NW_nSendTime = RZ_knlCurrentTime();
    std::string longText;
    while (longText.size() < 300) longText += "word ";
    ASSERT_TRUE(peer.send(NativePacket(0, 4, std::string("\x00", 1) + testsupport::U16(static_cast<uint32_t>(longText.size())) + longText) +
                          NativePacket(721, 0, "")));
    ASSERT_TRUE(Deliver(2));
    ASSERT_TRUE(POPUPMSG_bOn & 1);
    EXPECT_EQ(std::string(POPUPMSG_pText), longText.substr(0, 255));
    EXPECT_EQ(POPUPMSG_fpOK, NW_PopupNetworkError);
    EXPECT_EQ(NW_nProcessState, 1);
    EXPECT_EQ(NW_nServerClass, 9);
}

}  // namespace
