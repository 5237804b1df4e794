/*
 * Exercises the network layer: buffers drawn from a memory pool, the big-endian fields and
 * length-prefixed strings written into and read out of them, and sockets that move those buffers
 * to a local peer. Every buffer read is checked against the buffer's capacity; a read that would
 * pass it returns 0 or null and leaves the position alone. Socket tests drive the event loop with
 * RunUntil and learn of each event through plain callbacks. Those callbacks write into the
 * fixture's Seen through the global g_seen, which is set only between SetUp and TearDown.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/i_mem.h"
#include "engine/i_net.h"
#include "support/engine_reset.h"
#include "support/tcp_peer.h"

namespace {

class NetBuffer : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting before creating gives each test an empty pool, so a test can expect the used
        // pool size to return to 0 after its own releases.
        MEM_Reset();
        MEM_Create();
    }
    void TearDown() override { MEM_Reset(); }

    // A buffer holding exactly these bytes.
    NETBUFFER Holding(const std::string& bytes) {
        // Because b{} zeroes the struct, reads start at byte 0, and the capacity equals the given
        // bytes, so any read past the last one hits the capacity check; EXPECT is used because
        // ASSERT cannot appear in a function returning a value.
        NETBUFFER b{};
        EXPECT_NE(NET_CreateBuffer(&b, static_cast<uint32_t>(bytes.size())), nullptr);
        std::memcpy(b.pData, bytes.data(), bytes.size());
        return b;
    }
};

TEST_F(NetBuffer, CreateClearAndRelease) {
    NETBUFFER b{};
    // A non-zero state before the call shows that NET_CreateBuffer itself resets nState to 0.
    b.nState = 7;
    ASSERT_NE(NET_CreateBuffer(&b, 16), nullptr);
    EXPECT_EQ(b.nState, 0);
    EXPECT_EQ(b.nSize, 16u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.pData), 16), std::string(16, '\0'));
    NET_WriteUInt16(&b, 0x0102);
    b.nMark = 1;
    b.nLength = 5;
    b.nState = 3;
    // Clearing zeroes position, mark, length and state as well as the data bytes: the 0x01 written
    // at byte 0 reads back as 0.
    NET_ClearBuffer(&b);
    EXPECT_EQ(b.nPos + b.nMark + b.nLength + b.nState, 0u);
    EXPECT_EQ(b.pData[0], 0);
    NET_ReleaseBuffer(&b);
    EXPECT_EQ(b.pData, nullptr);
    // A used size of 0 after the release shows the buffer held no other pool block.
    EXPECT_EQ(MEM_GetUsedPoolSize(), 0u);

    MEM_Reset();  // no pool: nothing is filled
    NETBUFFER none{};
    none.nSize = 99;
    // With no pool, creation returns null and leaves the struct as it was, so nSize still reads
    // 99.
    EXPECT_EQ(NET_CreateBuffer(&none, 16), nullptr);
    EXPECT_EQ(none.nSize, 99u);
}

TEST_F(NetBuffer, FieldsAreBigEndian) {
    NETBUFFER b{};
    NET_CreateBuffer(&b, 32);
    NET_WriteUInt16(&b, 0x0102);
    NET_WriteInt16(&b, -2);
    NET_WriteInt8(&b, -1);
    NET_WriteUInt8(&b, 0x1AB);
    NET_WriteString(&b, "hey");
    NET_WriteString(&b, "");
    NET_WriteData(&b, "\x09\x08", 2);
    // Traced: 0x0102 gives 01 02, -2 gives FF FE, -1 gives FF, and 0x1AB as a byte keeps only AB.
    // "hey" is a length byte 03 followed by its bytes, "" is the single length byte 00, and raw
    // data 09 08 has no prefix, so 2+2+1+1+4+1+2 = 13.
    EXPECT_EQ(b.nPos, 13u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.pData), 13),
              std::string("\x01\x02\xFF\xFE\xFF\xAB\x03hey\x00\x09\x08", 13));

    NET_Rewind(&b);
    EXPECT_EQ(NET_ReadUInt16(&b), 0x0102u);
    // ResetBuffer returns nPos to the mark (2), so the same two bytes FF FE are read again, this
    // time unsigned: 0xFFFE = 65534.
    b.nMark = b.nPos;
    EXPECT_EQ(NET_ReadInt16(&b), -2);
    NET_ResetBuffer(&b);
    EXPECT_EQ(NET_ReadUInt16(&b), 65534u);
    EXPECT_EQ(NET_ReadInt8(&b), -1);
    EXPECT_EQ(NET_ReadUInt8(&b), 0xABu);
    char text[8] = "xxxxxxx";
    // ReadString returns a pointer to the terminator it wrote, here text + 3.
    EXPECT_EQ(NET_ReadString(&b, text, sizeof text), text + 3);
    EXPECT_STREQ(text, "hey");
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(NET_ReadString(&b, text, sizeof text), text);  // the empty string: only a terminator
    EXPECT_EQ(text[0], 0);
    // The empty string writes only its terminator; the byte after it keeps its 'x'.
    EXPECT_EQ(text[1], 'x');
    char raw[2];
    EXPECT_EQ(NET_ReadData(&b, raw, 2), raw);
    EXPECT_EQ(raw[1], 8);
    NET_Rewind(&b);
    EXPECT_EQ(b.nPos + b.nMark, 0u);
    NET_ReleaseBuffer(&b);
}

TEST_F(NetBuffer, LongStringsAndSmallDestinations) {
    std::string body(300, 'q');
    body[0] = 'A';
    // The two-byte prefix 01 2C is the big-endian length 300, matching body, which NET_ReadString2
    // reads; "\x05hello" then follows in the one-byte-prefix form.
    NETBUFFER b = Holding(std::string("\x01\x2C", 2) + body + "\x05hello");
    char small[4];
    EXPECT_EQ(NET_ReadString2(&b, small, sizeof small), small + 3);  // cut, the whole string passed over
    EXPECT_STREQ(small, "Aqq");
    // 302 = 2 prefix bytes + 300 body bytes, so the next read starts at the hello prefix.
    EXPECT_EQ(b.nPos, 302u);
    char big[400];
    EXPECT_EQ(NET_ReadString(&b, big, sizeof big), big + 5);
    EXPECT_STREQ(big, "hello");
    NET_Rewind(&b);
    EXPECT_EQ(NET_ReadString(&b, small, 0), nullptr);  // no room even for the terminator
    // The failed read leaves nPos unchanged.
    EXPECT_EQ(b.nPos, 0u);
    NET_ReleaseBuffer(&b);
}

// Each case reaches past a capacity equal to its byte count: a byte from nothing, an int16 from
// one byte, a string claiming 5 bytes with 2 present, a two-byte length of 65535 over 3 bytes, a
// two-byte length with one byte, 4 data bytes from 3, and a position already past the end.
TEST_F(NetBuffer, HostileLengthsAndReadsPastTheCapacity) {
    struct Case {
        std::string bytes;
        uint32_t pos;
        int reader;  // 0 uint8, 1 int16, 2 string, 3 string2, 4 data of 4
    } cases[] = {
        {"", 0, 0},
        {"\x01", 0, 1},
        {"\x05" "ab", 0, 2},
        {"\xFF\xFF" "abc", 0, 3},
        {"\x00", 0, 3},
        {"abc", 0, 4},
        {"abcd", 9, 0},  // a position beyond the capacity
    };
    for (const Case& c : cases) {
        NETBUFFER b{};
        NET_CreateBuffer(&b, static_cast<uint32_t>(c.bytes.size()));
        if (!c.bytes.empty()) std::memcpy(b.pData, c.bytes.data(), c.bytes.size());
        b.nPos = c.pos;
        // "keep" shows that a refused read writes nothing into the destination, not even a
        // terminator.
        char dest[8] = "keep";
        bool zero = false;
        switch (c.reader) {
        case 0: zero = NET_ReadUInt8(&b) == 0; break;
        case 1: zero = NET_ReadInt16(&b) == 0; break;
        case 2: zero = NET_ReadString(&b, dest, sizeof dest) == nullptr; break;
        case 3: zero = NET_ReadString2(&b, dest, sizeof dest) == nullptr; break;
        case 4: zero = NET_ReadData(&b, dest, 4) == nullptr; break;
        }
        EXPECT_TRUE(zero) << c.reader << " over " << c.bytes.size() << " bytes";
        EXPECT_EQ(b.nPos, c.pos);
        EXPECT_STREQ(dest, "keep");
        NET_ReleaseBuffer(&b);
    }
}

#ifndef NDEBUG
// Writing a 2-byte field into a 1-byte buffer aborts with "capacity". A 300-byte string aborts
// with "255", the most its single length byte can state.
TEST_F(NetBuffer, WritesPastTheCapacityAssertInDebugBuilds) {
    NETBUFFER b{};
    NET_CreateBuffer(&b, 1);
    EXPECT_DEATH(NET_WriteUInt16(&b, 1), "capacity");
    EXPECT_DEATH(NET_WriteString(&b, std::string(300, 'a').c_str()), "255");
    NET_ReleaseBuffer(&b);
}
#endif

TEST(NetName, HostNamesEndInALetter) {
    // A dotted numeric address is not a host name; empty and null input also give 0.
    EXPECT_EQ(NET_IsHostName("192.168.0.1"), 0);
    EXPECT_EQ(NET_IsHostName("shop.example.com"), 1);
    EXPECT_EQ(NET_IsHostName(""), 0);
    EXPECT_EQ(NET_IsHostName(nullptr), 0);
}

struct Seen {
    std::vector<int32_t> read, write, connect;
};
// The callbacks are plain function pointers called with a null param (checked in OnConnect), so
// they reach the test's Seen only through this global.
Seen* g_seen = nullptr;
void OnConnect(RZ_NetSocket*, int32_t status, void* param) {
    EXPECT_EQ(param, nullptr);
    g_seen->connect.push_back(status);
}
void OnRead(RZ_NetSocket*, int32_t status, void*) { g_seen->read.push_back(status); }
void OnWrite(RZ_NetSocket*, int32_t status, void*) { g_seen->write.push_back(status); }
// OnNetwork records into the same connect list as OnConnect, so the test clears that list after
// NET_Connect.
void OnNetwork(int32_t status, void* param) {
    EXPECT_EQ(param, nullptr);
    g_seen->connect.push_back(status);
}

class NetSocket : public NetBuffer {
protected:
    // The pool comes first, then the engine reset, then g_seen; TearDown undoes these steps in
    // reverse order.
    void SetUp() override {
        NetBuffer::SetUp();
        testsupport::ResetEngine();
        g_seen = &seen_;
    }
    void TearDown() override {
        g_seen = nullptr;
        testsupport::ResetEngine();
        NetBuffer::TearDown();
    }
    Seen seen_;
};

TEST_F(NetSocket, BuffersMoveThroughASocketWithinTheirCapacity) {
    // The status 0 is already recorded when NET_Connect returns, before any loop runs.
    EXPECT_EQ(NET_Connect(OnNetwork), 0);
    EXPECT_EQ(seen_.connect, std::vector<int32_t>{0});
    seen_.connect.clear();

    testsupport::TcpListener listener;
    auto* s = reinterpret_cast<RZ_NetSocket*>(NET_OpenSocket(1));
    // An address that does not parse is refused at once with -1 and queues no callback: the
    // connect list later holds only the single 0 of the real attempt.
    EXPECT_EQ(NET_ConnectSocket(s, "not an address", listener.port(), OnConnect), -1);
    ASSERT_EQ(NET_ConnectSocket(s, "127.0.0.1", listener.port(), OnConnect), 0);
    ASSERT_TRUE(testsupport::RunUntil([&] { return !seen_.connect.empty(); }));
    ASSERT_EQ(seen_.connect, std::vector<int32_t>{0});
    testsupport::TcpConnection peer = listener.accept();
    NET_SetReadCB(s, OnRead);
    NET_SetWriteCB(s, OnWrite);

    NETBUFFER out{};
    NET_CreateBuffer(&out, 8);
    NET_WriteString(&out, "ping");
    // After the write nPos marks the end (1 length byte + 4 = 5); it becomes nLength, and nPos
    // goes back to 0, because the socket sends the bytes from nPos up to nLength.
    out.nLength = out.nPos;
    out.nPos = 0;
    // The write callback tells the test that the socket can be written before the send.
    ASSERT_TRUE(testsupport::RunUntil([&] { return !seen_.write.empty(); }));
    EXPECT_EQ(NET_WriteSocket(s, &out), 5);
    EXPECT_EQ(out.nPos, 0u);  // the caller advances
    EXPECT_EQ(peer.receive(5), std::string("\x04ping"));

    // A transfer longer than the room left is cut at the capacity.
    NETBUFFER in{};
    NET_CreateBuffer(&in, 6);
    ASSERT_TRUE(peer.send("0123456789"));
    ASSERT_TRUE(testsupport::RunUntil([&] { return !seen_.read.empty(); }));
    in.nPos = 2;
    in.nLength = 100;
    // Room is capacity minus position, 6 − 2 = 4, so only "0123" is taken although nLength claims
    // 100 and 10 bytes wait.
    EXPECT_EQ(NET_ReadSocket(s, &in), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(in.pData) + 2, 4), "0123");
    in.nPos = 6;
    // At nPos 6 no room is left: 0 is returned and nothing is consumed, as the next read still
    // gets "456789".
    EXPECT_EQ(NET_ReadSocket(s, &in), 0);
    in.nPos = 0;
    in.nLength = 6;
    EXPECT_EQ(NET_ReadSocket(s, &in), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(in.pData), 6), "456789");
    // With nothing left to read, the call returns -19.
    EXPECT_EQ(NET_ReadSocket(s, &in), -19);

    EXPECT_EQ(NET_CloseSocket(s), 0);
    NET_Close();
    NET_ReleaseBuffer(&out);
    NET_ReleaseBuffer(&in);
}

struct Address {
    std::vector<int32_t> got;
};
Address* g_address = nullptr;
void OnAddress(int32_t address, void*) { g_address->got.push_back(address); }

TEST_F(NetSocket, HostAddressThroughThePlatformLookup) {
    Address a;
    g_address = &a;
    ASSERT_EQ(NET_GetHostAddr("127.0.0.9", OnAddress), 0);
    ASSERT_TRUE(testsupport::RunUntil([&] { return !a.got.empty(); }));
    // The address arrives through the callback as inet_addr gives it, in network byte order.
    EXPECT_EQ(a.got, std::vector<int32_t>{static_cast<int32_t>(inet_addr("127.0.0.9"))});
    g_address = nullptr;
}

}  // namespace
