/*
 * Runs a loopback TCP server on its own thread that frames incoming bytes into length-prefixed
 * shop packets, records each one, and writes back either the catalogue's answer or whatever a test
 * hook supplies. Serve polls the listener and every connection, accepts, reads and frames, then
 * hands each packet to Handle, which asks the hook, falls back to Answer, and may hold the reply,
 * write it in pieces with a pause between them, and close or reset the socket. All shared state
 * sits under one mutex and one condition variable, which Release, Continue and WaitIdle use to
 * step the server from the test thread. PumpShop alternates WaitIdle, one host loop pass and
 * Continue, so client and server advance in turn.
 */
#include "support/fake_shop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "host/host_runloop.h"

namespace testsupport {

// Keeps only the low 16 bits, high byte first: 0x1234 and 0x51234 both give the bytes 0x12, 0x34.
std::string Be16(uint32_t value) {
    return std::string{static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}
std::string Be32(uint32_t value) { return Be16(value >> 16) + Be16(value & 0xFFFF); }
std::string Be64(uint64_t value) { return Be32(static_cast<uint32_t>(value >> 32)) + Be32(static_cast<uint32_t>(value)); }

// The length counts the 5-byte header too: command 58 with an 8-byte body gives length 13, then a
// zero byte, 58, a zero byte and the body.
std::string ShopPacketBytes(uint8_t command, const std::string& body) {
    std::string p = Be16(static_cast<uint32_t>(body.size() + 5));
    p += '\0';
    p += static_cast<char>(command);
    p += '\0';
    return p + body;
}

FakeShop::FakeShop(ShopCatalogue catalogue) : catalogue_(std::move(catalogue)) {
    // If socket, bind, listen or getsockname fails, port_ stays 0 but the thread still starts;
    // binding to port 0 lets the kernel pick a free port, read back by getsockname.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
        ::listen(listener_, 8) == 0 && ::getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
        port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

FakeShop::~FakeShop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Setting stop_ under the lock ends Serve at its next pass and any wait in Handle, so the
        // join below returns.
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

void FakeShop::SetHook(Hook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}

void FakeShop::SetCatalogue(const ShopCatalogue& catalogue) {
    std::lock_guard<std::mutex> lock(mutex_);
    catalogue_ = catalogue;
}

std::vector<ShopPacket> FakeShop::packets() {
    std::lock_guard<std::mutex> lock(mutex_);
    return packets_;
}

std::vector<uint8_t> FakeShop::commands() {
    std::vector<uint8_t> out;
    for (const ShopPacket& p : packets()) out.push_back(p.command);
    return out;
}

int FakeShop::connections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

// release_ stays true until a hold consumes it, so a Release before any hold lets the next hold
// pass at once.
void FakeShop::Release() {
    std::unique_lock<std::mutex> lock(mutex_);
    release_ = true;
    cv_.notify_all();
    // Back from the hold before the test goes on: the reply is being written.
    cv_.wait_for(lock, std::chrono::seconds(3), [this] { return !paused_; });
}

// Only the between-pieces pause in Handle watches steps_; it ends once steps_ passes the value it
// saw.
void FakeShop::Continue() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!paused_) return;
    ++steps_;
    cv_.notify_all();
    cv_.wait_for(lock, std::chrono::seconds(3), [this] { return !paused_; });
}

// Called with mutex_ held; busy_ covers the time Serve spends on data it has already read, and the
// zero-timeout poll catches data or connections it has not yet picked up.
bool FakeShop::Idle() {
    if (paused_) return true;
    if (busy_) return false;
    // Unread bytes, or a connection not yet taken, make the server busy.
    std::vector<pollfd> fds;
    fds.push_back({listener_, POLLIN, 0});
    for (const Conn& c : conns_)
        if (c.tcp.valid()) fds.push_back({c.tcp.fd(), POLLIN, 0});
    return ::poll(fds.data(), fds.size(), 0) == 0;
}

// Socket readiness never signals cv_, so the 1 ms wait makes the loop poll again even without a
// notify.
bool FakeShop::WaitIdle(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!Idle()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        cv_.wait_for(lock, std::chrono::milliseconds(1));
    }
    return true;
}

std::string FakeShop::Answer(const ShopPacket& request) {
    // Copied under the lock so a SetCatalogue from the test cannot change the catalogue
    // mid-answer.
    ShopCatalogue c;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        c = catalogue_;
    }
    const std::string& b = request.body;
    // Reads a big-endian field at the given offset; a body too short for it yields 0.
    auto u32 = [&b](size_t at) -> uint32_t {
        if (b.size() < at + 4) return 0;
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
        return v;
    };
    switch (request.command) {
    case 0: {
        const std::string text = "welcome";
        // With "welcome" (7 bytes) the body is 1 + 2 + 7 + 4 = 14 bytes, the packet 19.
        return ShopPacketBytes(0, std::string(1, static_cast<char>(c.connectResult)) + Be16(text.size()) + text +
                                      Be32(c.balance));
    }
    case 1: return ShopPacketBytes(1, "");
    case 58: return ShopPacketBytes(58, Be64(c.orderId));
    case 59: return ShopPacketBytes(59, Be32(c.confirmBalance));
    case 60: {
        std::string body = Be32(c.groups.size()) + Be32(0) + Be32(c.groups.size());
        for (const ShopGroup& g : c.groups)
            body += Be32(static_cast<uint32_t>(g.id)) + std::string(1, static_cast<char>(g.name.size())) + g.name;
        return ShopPacketBytes(60, body);
    }
    case 61: {
        // Request body: group id, then the first index wanted. With 23 items, pageSize 10 and next
        // 20, end is min(23, 30) = 23 and three items follow; an unknown group gives total 0 and
        // no items.
        const int32_t group = static_cast<int32_t>(u32(0));
        const uint32_t next = u32(4);
        const ShopGroup* found = nullptr;
        for (const ShopGroup& g : c.groups)
            if (g.id == group) found = &g;
        const uint32_t total = found ? static_cast<uint32_t>(found->items.size()) : 0;
        const uint32_t end = std::min(total, next + c.pageSize);
        std::string body = Be32(total) + Be32(end) + std::string(1, '\0');
        for (uint32_t i = next; i < end; ++i) {
            const ShopItem& it = found->items[i];
            body += Be32(it.store) + Be32(it.item) + Be32(it.count) + Be32(it.price) + Be16(it.text.size()) + it.text;
        }
        return ShopPacketBytes(61, body);
    }
    case 62: {
        uint32_t balance = c.balance;
        for (const ShopGroup& g : c.groups)
            for (const ShopItem& it : g.items)
                if (it.store == u32(0) && c.buyResult == 0) balance = balance >= it.price ? balance - it.price : 0;
        return ShopPacketBytes(62, std::string(1, static_cast<char>(c.buyResult)) + Be32(balance) + Be64(c.purchaseId));
    }
    case 63: return ShopPacketBytes(63, "");
    case 64: return ShopPacketBytes(64, std::string(1, static_cast<char>(c.revivalResult)) + Be64(c.revivalId));
    case 65: return ShopPacketBytes(65, Be32(0));
    // An empty reply makes Handle write nothing.
    default: return "";
    }
}

void FakeShop::Handle(Conn& c, const ShopPacket& request) {
    ShopAction action;
    Hook hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hook = hook_;
    }
    // The hook runs without mutex_ held, and Answer takes it itself; a hook returning false keeps
    // any cuts, hold, close or reset it set, and only bytes is replaced.
    if (!hook || !hook(request, &action)) action.bytes = Answer(request);
    if (action.hold) {
        std::unique_lock<std::mutex> lock(mutex_);
        paused_ = true;
        cv_.notify_all();
        // No timeout here: only Release or the destructor ends a hold.
        cv_.wait(lock, [this] { return release_ || stop_; });
        release_ = false;
        paused_ = false;
        cv_.notify_all();
    }
    std::vector<size_t> cuts = action.cuts;
    std::sort(cuts.begin(), cuts.end());
    size_t from = 0;
    // The end offset closes the last piece; offsets past the end are clamped. Nineteen bytes with
    // cuts {5} go out as 0–5, a pause, then 5–19; cuts {5, 5} add a second pause with no bytes
    // between.
    cuts.push_back(action.bytes.size());
    for (size_t i = 0; i < cuts.size(); ++i) {
        const size_t to = std::min(cuts[i], action.bytes.size());
        // A failed send stops the remaining pieces, but close or reset below still happen.
        if (to > from && !c.tcp.send(action.bytes.substr(from, to - from))) break;
        from = std::max(from, to);
        if (i + 1 < cuts.size()) {
            // A pause between pieces: the client's next pass reads this piece alone.
            std::unique_lock<std::mutex> lock(mutex_);
            const uint64_t step = steps_;
            paused_ = true;
            cv_.notify_all();
            cv_.wait_for(lock, std::chrono::seconds(3), [this, step] { return steps_ > step || stop_; });
            paused_ = false;
            cv_.notify_all();
        }
    }
    if (action.close || action.reset) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Under the lock because Idle on the test thread reads this connection's descriptor.
        c.tcp.close(action.reset);
    }
}

void FakeShop::Serve() {
    for (;;) {
        std::vector<pollfd> fds;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
            fds.push_back({listener_, POLLIN, 0});
            for (const Conn& c : conns_) fds.push_back({c.tcp.fd(), POLLIN, 0});
        }
        // The 10 ms timeout lets the loop see stop_ even when no socket is ready.
        if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Marks the pass as busy so WaitIdle does not report idle after recv drains a socket
            // but before its reply is written.
            busy_ = true;
        }
        if (fds[0].revents & POLLIN) {
            TcpConnection tcp(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
            if (tcp.valid()) {
                const int one = 1;
                ::setsockopt(tcp.fd(), IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
                std::lock_guard<std::mutex> lock(mutex_);
                // Connection numbers start at 1 and are never reused.
                conns_.push_back(Conn{std::move(tcp), ++connections_, ""});
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Conn* c = nullptr;
            for (Conn& k : conns_)
                if (k.tcp.fd() == fds[i].fd) c = &k;
            if (c == nullptr) continue;
            char buf[8192];
            const ssize_t got = ::recv(c->tcp.fd(), buf, sizeof buf, MSG_DONTWAIT);
            // End of stream or an error closes the connection; the entry is erased at the end of
            // the pass.
            if (got <= 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                c->tcp.close();
                continue;
            }
            c->pending.append(buf, static_cast<size_t>(got));
            // Acknowledge at once, so that the client's next small packet is not held back
            // waiting for a delayed acknowledgement.
            const int one = 1;
            ::setsockopt(c->tcp.fd(), IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
            while (c->pending.size() >= 5 && c->tcp.valid()) {
                // Header bytes 0–1 give the total length including the header, byte 3 the command:
                // 00 0D 00 3A 00 plus 8 bytes is command 58 with an 8-byte body. A length under 5
                // cannot frame anything, so the buffer is dropped.
                const size_t total = static_cast<uint8_t>(c->pending[0]) << 8 | static_cast<uint8_t>(c->pending[1]);
                if (total < 5) {
                    c->pending.clear();
                    break;
                }
                if (c->pending.size() < total) break;
                ShopPacket request{c->number, static_cast<uint8_t>(c->pending[3]), c->pending.substr(5, total - 5)};
                c->pending.erase(0, total);
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // Recorded before Handle, so the test sees the request even while its reply is
                    // held.
                    packets_.push_back(request);
                }
                Handle(*c, request);
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        conns_.erase(std::remove_if(conns_.begin(), conns_.end(), [](const Conn& c) { return !c.tcp.valid(); }),
                     conns_.end());
        busy_ = false;
        // Wakes WaitIdle now that busy_ is clear and closed connections are gone.
        cv_.notify_all();
    }
}

// Each step checks done, waits for the server to go idle (the result is ignored), runs
// host::run_once(0) once, then lets a paused server write its next piece.
bool PumpShop(FakeShop& shop, const std::function<bool()>& done, int steps) {
    for (int i = 0; i < steps; ++i) {
        if (done()) return true;
        shop.WaitIdle();
        host::run_once(0);
        shop.Continue();
    }
    return done();
}

}  // namespace testsupport
