/*
 * Tests the socket and host lookup layer over real loopback TCP connections: argument codes,
 * asynchronous connect, read- and write-ready callbacks, partial writes, peer close and reset,
 * closing from inside a callback, name lookups through a remap table and network kinds. Every
 * callback appends to an Events log, so a test can check both which events came and how often.
 * Results only arrive while the run loop turns, so tests drive it with RunUntil and call Settle to
 * let stray callbacks show. The fixture closes any socket left in socket_ before resetting the
 * engine, and Connect builds the usual connected pair.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_log.h"
#include "host/host_net.h"
#include "platform/RZ_net.h"
#include "support/engine_reset.h"
#include "support/tcp_peer.h"

namespace {

using testsupport::RunUntil;

// What the callbacks of one socket saw: 'c' connect, 'r' read, 'w' write, with their status.
struct Events {
    // Entries are kept in arrival order; socket is set only by OnConnect.
    std::vector<std::pair<char, int>> log;
    RZ_NetSocket* socket = nullptr;
    int count(char kind) const {
        int n = 0;
        for (auto& e : log) n += e.first == kind;
        return n;
    }
    bool has(char kind, int status) const {
        for (auto& e : log)
            if (e.first == kind && e.second == status) return true;
        return false;
    }
};

// p must point to an Events, as it is cast without a check; the socket is kept so a test can see
// which one reported.
void OnConnect(RZ_NetSocket* s, int32_t status, void* p) {
    auto* e = static_cast<Events*>(p);
    e->socket = s;
    e->log.emplace_back('c', status);
}
void OnRead(RZ_NetSocket*, int32_t status, void* p) { static_cast<Events*>(p)->log.emplace_back('r', status); }
void OnWrite(RZ_NetSocket*, int32_t status, void* p) { static_cast<Events*>(p)->log.emplace_back('w', status); }

// inet_addr gives network byte order, and RZ_netSocketConnect is also given its port through
// htons, while RZ_netSocketConnectByAddr in a later test takes the port as is.
uint32_t Loopback() { return inet_addr("127.0.0.1"); }

class Net : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine(); }
    void TearDown() override {
        // Tests that close their socket themselves set socket_ to null so it is not closed a
        // second time here.
        if (socket_) RZ_netSocketClose(socket_);
        testsupport::ResetEngine();
    }

    // A socket connected to the listener, its read and write callbacks installed; the
    // connection on the listener's side in peer_.
    void Connect(testsupport::TcpListener& listener) {
        // Read and write callbacks are installed only after the connect has reported 0 and the
        // peer has been accepted, so every later event belongs to an open connection.
        socket_ = reinterpret_cast<RZ_NetSocket*>(RZ_netSocket(2, 1));
        ASSERT_EQ(RZ_netSocketConnect(socket_, Loopback(), htons(listener.port()), OnConnect, &events_), 0);
        ASSERT_TRUE(RunUntil([&] { return events_.count('c') > 0; }));
        ASSERT_TRUE(events_.has('c', 0));
        peer_ = listener.accept();
        ASSERT_TRUE(peer_.valid());
        ASSERT_EQ(RZ_netSetReadCB(socket_, OnRead, &events_), 0);
        ASSERT_EQ(RZ_netSetWriteCB(socket_, OnWrite, &events_), 0);
    }

    // Runs the loop for a while (real time) so that stray callbacks would show.
    static void Settle() { RunUntil([] { return false; }, 100); }

    RZ_NetSocket* socket_ = nullptr;
    Events events_;
    testsupport::TcpConnection peer_;
};

// A null callback gives -9 and a null socket -2; before any connect, reads and writes give -19
// while close still returns 0.
TEST_F(Net, ArgumentCodes) {
    EXPECT_EQ(RZ_netSocket(2, 2), -1);
    EXPECT_EQ(RZ_netSocket(10, 1), -16);
    intptr_t handle = RZ_netSocket(2, 1);
    ASSERT_GT(handle, 0);
    auto* s = reinterpret_cast<RZ_NetSocket*>(handle);
    EXPECT_EQ(s->host, nullptr);
    EXPECT_EQ(s->connectCB, nullptr);

    char buf[4];
    EXPECT_EQ(RZ_netSocketConnect(s, Loopback(), htons(1), nullptr, nullptr), -9);
    EXPECT_EQ(RZ_netSocketConnect(nullptr, Loopback(), htons(1), OnConnect, nullptr), -2);
    EXPECT_EQ(RZ_netSetReadCB(s, nullptr, nullptr), -9);
    EXPECT_EQ(RZ_netSetReadCB(nullptr, OnRead, nullptr), -2);
    EXPECT_EQ(RZ_netSetWriteCB(s, nullptr, nullptr), -9);
    EXPECT_EQ(RZ_netSetWriteCB(nullptr, OnWrite, nullptr), -2);
    EXPECT_EQ(RZ_netSocketRead(nullptr, buf, 4), -2);
    EXPECT_EQ(RZ_netSocketWrite(nullptr, buf, 4), -2);
    EXPECT_EQ(RZ_netSocketClose(nullptr), -2);
    EXPECT_EQ(RZ_netGetHostAddr(-1, "localhost", nullptr, nullptr), -9);
    EXPECT_EQ(RZ_netConnect(nullptr, nullptr), -1);
    // Not connected yet: nothing can move.
    EXPECT_EQ(RZ_netSocketRead(s, buf, 4), -19);
    EXPECT_EQ(RZ_netSocketWrite(s, buf, 4), -19);
    EXPECT_EQ(RZ_netSocketClose(s), 0);
}

// The connect result never comes inside the call, only once from the loop, with status 0 and the
// same socket. Bytes sent before a read callback is set add no event, and a fresh connection with
// nothing sent reads -19.
TEST_F(Net, ConnectReportsOnceFromTheLoopAndTheFirstReadWouldBlock) {
    testsupport::TcpListener listener;
    socket_ = reinterpret_cast<RZ_NetSocket*>(RZ_netSocket(2, 1));
    ASSERT_EQ(RZ_netSocketConnect(socket_, Loopback(), htons(listener.port()), OnConnect, &events_), 0);
    EXPECT_TRUE(events_.log.empty());  // never inside the call
    ASSERT_TRUE(RunUntil([&] { return !events_.log.empty(); }));
    EXPECT_EQ(events_.log, (std::vector<std::pair<char, int>>{{'c', 0}}));
    EXPECT_EQ(events_.socket, socket_);
    // Bytes arriving before a read callback is set do not reach the connect callback.
    testsupport::TcpConnection peer = listener.accept();
    ASSERT_TRUE(peer.send("x"));
    Settle();
    EXPECT_EQ(events_.log.size(), 1u);
    char buf[8];
    RZ_NetSocket* fresh = reinterpret_cast<RZ_NetSocket*>(RZ_netSocket(2, 1));
    ASSERT_EQ(RZ_netSocketConnect(fresh, Loopback(), htons(listener.port()), OnConnect, &events_), 0);
    ASSERT_TRUE(RunUntil([&] { return events_.count('c') == 2; }));
    EXPECT_EQ(RZ_netSocketRead(fresh, buf, sizeof buf), -19);
    RZ_netSocketClose(fresh);
}

// Connecting again on the same socket drops the attempt to the closed port: its callback never
// runs, and only the second reports.
TEST_F(Net, ConnectingAgainReplacesTheEarlierConnection) {
    testsupport::TcpListener listener;
    socket_ = reinterpret_cast<RZ_NetSocket*>(RZ_netSocket(2, 1));
    Events first;
    ASSERT_EQ(RZ_netSocketConnect(socket_, Loopback(), htons(testsupport::ClosedPort()), OnConnect, &first), 0);
    ASSERT_EQ(RZ_netSocketConnect(socket_, Loopback(), htons(listener.port()), OnConnect, &events_), 0);
    ASSERT_TRUE(RunUntil([&] { return !events_.log.empty(); }));
    Settle();
    EXPECT_TRUE(first.log.empty());  // the first attempt was let go without a word
    EXPECT_EQ(events_.log, (std::vector<std::pair<char, int>>{{'c', 0}}));
}

// A refused connect reports -1, and afterwards reads and writes give -1 rather than -19.
TEST_F(Net, RefusedConnectReportsFailure) {
    socket_ = reinterpret_cast<RZ_NetSocket*>(RZ_netSocket(2, 1));
    ASSERT_EQ(RZ_netSocketConnect(socket_, Loopback(), htons(testsupport::ClosedPort()), OnConnect, &events_), 0);
    ASSERT_TRUE(RunUntil([&] { return !events_.log.empty(); }));
    EXPECT_EQ(events_.log, (std::vector<std::pair<char, int>>{{'c', -1}}));
    char buf[4];
    EXPECT_EQ(RZ_netSocketRead(socket_, buf, 4), -1);
    EXPECT_EQ(RZ_netSocketWrite(socket_, buf, 4), -1);
}

// Write-ready comes once after the connect and once after each accepted write, never more while
// idle; the nine bytes reach the peer and, with the peer silent, no read event comes.
TEST_F(Net, WriteReadyOnceAfterConnectingAndAfterEachWrite) {
    testsupport::TcpListener listener;
    Connect(listener);
    ASSERT_TRUE(RunUntil([&] { return events_.count('w') == 1; }));
    Settle();
    EXPECT_EQ(events_.count('w'), 1);
    EXPECT_EQ(RZ_netSocketWrite(socket_, "hello", 5), 5);
    ASSERT_TRUE(RunUntil([&] { return events_.count('w') == 2; }));
    EXPECT_EQ(RZ_netSocketWrite(socket_, " you", 4), 4);
    ASSERT_TRUE(RunUntil([&] { return events_.count('w') == 3; }));
    Settle();
    EXPECT_EQ(events_.count('w'), 3);
    EXPECT_EQ(peer_.receive(9), "hello you");
    EXPECT_EQ(events_.count('r'), 0);
}

// One read event is raised per batch of data and not repeated while it sits unread; reading 2 of 3
// bytes leaves one, which raises a new event, and once it is read the next read gives -19 again.
TEST_F(Net, ArrivingBytesAreReportedAndReadWithoutWaiting) {
    testsupport::TcpListener listener;
    Connect(listener);
    char buf[16];
    EXPECT_EQ(RZ_netSocketRead(socket_, buf, sizeof buf), -19);
    ASSERT_TRUE(peer_.send("abc"));
    ASSERT_TRUE(RunUntil([&] { return events_.count('r') == 1; }));
    Settle();
    EXPECT_EQ(events_.count('r'), 1);  // once until the reader reads
    EXPECT_EQ(RZ_netSocketRead(socket_, buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "ab");
    ASSERT_TRUE(RunUntil([&] { return events_.count('r') == 2; }));  // one byte still waits
    EXPECT_EQ(RZ_netSocketRead(socket_, buf, sizeof buf), 1);
    EXPECT_EQ(buf[0], 'c');
    EXPECT_EQ(RZ_netSocketRead(socket_, buf, sizeof buf), -19);
    EXPECT_FALSE(events_.has('r', -1));
}

// With the peer never reading, 64 KiB chunks are written until one fails or comes back short; that
// last result is -19 or a short count. Writing on until nothing goes out then gives -19, so a full
// buffer reads as would-block, not as an error.
TEST_F(Net, PartialWritesWhenThePeerStopsReading) {
    testsupport::TcpListener listener(4096);
    Connect(listener);
    std::string chunk(64 * 1024, 'z');
    long total = 0;
    int32_t last = 0;
    for (int i = 0; i < 1000; ++i) {
        last = RZ_netSocketWrite(socket_, chunk.data(), static_cast<int32_t>(chunk.size()));
        if (last < 0) break;
        total += last;
        if (last < static_cast<int32_t>(chunk.size())) break;
    }
    ASSERT_GE(last, -19);
    EXPECT_TRUE(last == -19 || (last >= 0 && last < static_cast<int32_t>(chunk.size())));
    while (RZ_netSocketWrite(socket_, chunk.data(), static_cast<int32_t>(chunk.size())) > 0) {
    }
    EXPECT_EQ(RZ_netSocketWrite(socket_, chunk.data(), static_cast<int32_t>(chunk.size())), -19);
    EXPECT_GT(total, 0);
}

// The data and the close each raise one read event: the first read returns the 3 bytes, later
// reads return 0 every time, and no further event or -1 follows.
TEST_F(Net, PeerCloseIsReportedOnceAndReadsTheEnd) {
    testsupport::TcpListener listener;
    Connect(listener);
    ASSERT_TRUE(peer_.send("bye"));
    peer_.close();
    ASSERT_TRUE(RunUntil([&] { return events_.count('r') == 1; }));
    char buf[8];
    EXPECT_EQ(RZ_netSocketRead(socket_, buf, sizeof buf), 3);
    ASSERT_TRUE(RunUntil([&] { return events_.count('r') == 2; }));
    EXPECT_EQ(RZ_netSocketRead(socket_, buf, sizeof buf), 0);
    EXPECT_EQ(RZ_netSocketRead(socket_, buf, sizeof buf), 0);
    Settle();
    EXPECT_EQ(events_.count('r'), 2);
    EXPECT_FALSE(events_.has('r', -1));
}

TEST_F(Net, ResetByThePeerIsAnError) {
    testsupport::TcpListener listener;
    Connect(listener);
    ASSERT_TRUE(RunUntil([&] { return events_.count('w') == 1; }));
    // After a reset from the peer the read event carries -1, and a read also returns -1.
    peer_.close(true);
    ASSERT_TRUE(RunUntil([&] { return events_.has('r', -1); }));
    char buf[4];
    EXPECT_EQ(RZ_netSocketRead(socket_, buf, sizeof buf), -1);
}

// Closing drops data still to be reported, and closing while a connect is pending also stops its
// callback.
TEST_F(Net, NoCallbackAfterClose) {
    testsupport::TcpListener listener;
    Connect(listener);
    ASSERT_TRUE(peer_.send("late"));
    EXPECT_EQ(RZ_netSocketClose(socket_), 0);
    socket_ = nullptr;
    size_t seen = events_.log.size();
    Settle();
    EXPECT_EQ(events_.log.size(), seen);
    // Closed while connecting: the connect callback never comes either.
    Events quiet;
    auto* s = reinterpret_cast<RZ_NetSocket*>(RZ_netSocket(2, 1));
    ASSERT_EQ(RZ_netSocketConnect(s, Loopback(), htons(listener.port()), OnConnect, &quiet), 0);
    EXPECT_EQ(RZ_netSocketClose(s), 0);
    Settle();
    EXPECT_TRUE(quiet.log.empty());
}

TEST_F(Net, ClosingInsideACallbackStopsTheEvents) {
    testsupport::TcpListener listener;
    struct Closer {
        int calls = 0;
    } closer;
    // The lambda captures nothing, so it converts to the plain callback type; closing the socket
    // inside it must stop every later callback, leaving calls at 1.
    auto closeOnConnect = [](RZ_NetSocket* s, int32_t, void* p) {
        ++static_cast<Closer*>(p)->calls;
        RZ_netSocketClose(s);
    };
    auto* s = reinterpret_cast<RZ_NetSocket*>(RZ_netSocket(2, 1));
    ASSERT_EQ(RZ_netSocketConnect(s, Loopback(), htons(listener.port()), closeOnConnect, &closer), 0);
    ASSERT_TRUE(RunUntil([&] { return closer.calls > 0; }));
    Settle();
    EXPECT_EQ(closer.calls, 1);
}

struct Lookup {
    std::vector<int32_t> answers;
};
// p must point to a Lookup; every answer is kept, so a second call would show as a second entry.
void OnAddress(int32_t address, void* p) { static_cast<Lookup*>(p)->answers.push_back(address); }

TEST_F(Net, HostLookupsAnswerOnTheLoop) {
    host::resolve_remap("shop.test", "127.0.0.1");
    host::resolve_remap("zero.test", "0.0.0.0");
    host::resolve_remap("missing.test", "");
    struct Case {
        const char* name;
        int32_t expected;
    } cases[] = {
        {"shop.test", static_cast<int32_t>(inet_addr("127.0.0.1"))},
        {"zero.test", 0},
        {"missing.test", -1},
        {"127.0.0.2", static_cast<int32_t>(inet_addr("127.0.0.2"))},
    };
    for (const Case& c : cases) {
        Lookup lookup;
        ASSERT_EQ(RZ_netGetHostAddr(-1, c.name, OnAddress, &lookup), 0) << c.name;
        EXPECT_TRUE(lookup.answers.empty());
        ASSERT_TRUE(RunUntil([&] { return !lookup.answers.empty(); })) << c.name;
        Settle();
        EXPECT_EQ(lookup.answers, std::vector<int32_t>{c.expected}) << c.name;
    }
    EXPECT_EQ(RZ_netGetHostAddr(-1, nullptr, OnAddress, nullptr), -1);
}

TEST_F(Net, ConnectByNameGoesThroughTheLookup) {
    testsupport::TcpListener listener;
    host::resolve_remap("shop.test", "127.0.0.1");
    socket_ = reinterpret_cast<RZ_NetSocket*>(RZ_netSocket(2, 1));
    // The name goes through the same remapped lookup before the connect, and the port is passed in
    // host order.
    ASSERT_EQ(RZ_netSocketConnectByAddr(socket_, "shop.test", listener.port(), OnConnect, &events_), 0);
    ASSERT_TRUE(RunUntil([&] { return !events_.log.empty(); }));
    EXPECT_TRUE(events_.has('c', 0));
}

// Settings 1, 2 and 3 give the same kind, and RZ_netConnect answers -1 for kind 1 and 0 for the
// others through its callback. An unknown setting such as 9 falls back to kind 1 and writes an
// error line to the log.
TEST_F(Net, NetworkKindsFromTheSetting) {
    struct Case {
        int setting;
        int32_t kind;
        int32_t connect;
    } cases[] = {{1, 1, -1}, {2, 2, 0}, {3, 3, 0}};
    for (const Case& c : cases) {
        host::device_profile_mut().network_kind = c.setting;
        EXPECT_EQ(RZ_netGetActiveNetwork(), c.kind);
        Lookup seen;
        EXPECT_EQ(RZ_netConnect(OnAddress, &seen), 0);
        EXPECT_EQ(seen.answers, std::vector<int32_t>{c.connect});  // before it returns
    }
    host::device_profile_mut().network_kind = 9;
    std::string log;
    host::log_capture(&log);
    EXPECT_EQ(RZ_netGetActiveNetwork(), 1);
    host::log_capture(nullptr);
    EXPECT_EQ(log, "Error. Could not recover network reachability flags\n");
    RZ_netClose();
}

}  // namespace
