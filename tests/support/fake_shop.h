// A fake shop server on loopback for the shop connection's tests: it reads the 5-byte packet
// headers itself, answers every request from a catalogue the test sets, records every packet,
// and on request splits, holds, drops or falsifies a reply. It runs on its own thread and tells
// when it is idle (nothing unread, nothing being written), so a test moves the virtual clock only
// while the server has nothing more to say.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/tcp_peer.h"

namespace testsupport {

// Big-endian fields and a whole packet (header with the total length, then the body).
std::string Be16(uint32_t value);
std::string Be32(uint32_t value);
std::string Be64(uint64_t value);
std::string ShopPacketBytes(uint8_t command, const std::string& body);

struct ShopItem {
    uint32_t store;  // store item id
    uint32_t item;   // row of the item table
    uint32_t count;
    uint32_t price;
    std::string text;
};
struct ShopGroup {
    int32_t id;
    std::string name;
    std::vector<ShopItem> items;
};
// What the server answers when nothing else is asked of it.
struct ShopCatalogue {
    uint8_t connectResult = 0;
    uint32_t balance = 120;
    std::vector<ShopGroup> groups;
    uint32_t pageSize = 10;
    uint8_t buyResult = 0;
    uint64_t purchaseId = 0x1122334455667788ULL;
    uint8_t revivalResult = 0;
    uint64_t revivalId = 0x0102030405060708ULL;
    uint64_t orderId = 0x0A0B0C0D0E0F1011ULL;
    uint32_t confirmBalance = 500;
};

struct ShopPacket {
    int connection;  // from 1
    uint8_t command;
    std::string body;
};

// What the server does with one request instead of the catalogue's answer.
struct ShopAction {
    std::string bytes;           // written in the pieces cuts gives (offsets into bytes)
    std::vector<size_t> cuts;
    bool hold = false;           // written only once the test calls Release()
    bool close = false;          // closed after the bytes
    bool reset = false;          // reset after the bytes
};

class FakeShop {
public:
    // Returns true and fills the action to answer a request its own way.
    using Hook = std::function<bool(const ShopPacket& request, ShopAction* action)>;
    explicit FakeShop(ShopCatalogue catalogue = ShopCatalogue());
    ~FakeShop();
    uint16_t port() const { return port_; }
    void SetHook(Hook hook);
    void SetCatalogue(const ShopCatalogue& catalogue);
    // The catalogue's answer to a request.
    std::string Answer(const ShopPacket& request);
    std::vector<ShopPacket> packets();
    std::vector<uint8_t> commands();
    int connections();
    // Writes a held reply.
    void Release();
    // Waits (real time) until the server is idle: nothing unread, nothing being written (a server
    // pausing between the pieces of a reply counts as idle). False after timeout_ms.
    bool WaitIdle(int timeout_ms = 3000);
    // Lets a server pausing between pieces write the next one.
    void Continue();

private:
    struct Conn {
        TcpConnection tcp;
        int number;
        std::string pending;
    };
    void Serve();
    void Handle(Conn& c, const ShopPacket& request);
    bool Idle();
    int listener_ = -1;
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::condition_variable cv_;
    ShopCatalogue catalogue_;
    Hook hook_;
    std::vector<ShopPacket> packets_;
    std::vector<Conn> conns_;
    int connections_ = 0;
    bool busy_ = false;
    bool paused_ = false;
    uint64_t steps_ = 0;
    bool release_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// Runs the main loop one pass at a time, each only once the server is idle, until done() answers
// true (at most steps passes); whether it did.
bool PumpShop(FakeShop& shop, const std::function<bool()>& done, int steps = 400);

}  // namespace testsupport
