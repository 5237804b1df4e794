/*
 * Implements the host's networking on POSIX sockets. Reachability comes from the device profile;
 * name look-ups consult a locked remap before getaddrinfo, and the asynchronous ones run on
 * detached threads whose answers are posted to the main loop and dropped once net_reset bumps the
 * generation. A stream pair shares one Connection through shared pointers: opening either side
 * starts a non-blocking connect, a watched descriptor drives on_ready, and each side's armed flag
 * lets readiness signal once until the client reads or writes again, which re-arms it through
 * update_watch. The socket closes when both sides are closed or the last handle to the Connection
 * goes.
 */
#include "host/host_net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "host/host_device.h"
#include "host/host_runloop.h"

namespace host {

// ---- Reachability ----

bool reachability_flags(uint32_t, uint32_t* flags) {
    // The address argument is not consulted. Kind 1 answers true with no flags set (not
    // reachable); other kinds answer false.
    switch (device_profile().network_kind) {
    case 1: *flags = 0; return true;
    case 2: *flags = kReachReachable | kReachIsWWAN; return true;
    case 3: *flags = kReachReachable; return true;
    default: return false;
    }
}

// ---- Host names ----

namespace {
// The mutex guards remap; generation is atomic so worker threads can compare it without the lock.
struct Resolver {
    std::mutex mutex;
    std::map<std::string, std::string> remap;
    std::atomic<uint64_t> generation{0};
};

// Never destroyed: a look-up thread still running at exit goes on reading it.
Resolver& resolver() {
    static Resolver* r = new Resolver();
    return *r;
}
}  // namespace

void resolve_remap(const std::string& name, const std::string& address) {
    Resolver& r = resolver();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A later remap of the same name replaces the earlier one.
    r.remap[name] = address;
}

bool resolve_host(const std::string& name, std::vector<uint32_t>* addresses) {
    // Cleared first, so a failed look-up leaves no stale addresses.
    addresses->clear();
    {
        Resolver& r = resolver();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.remap.find(name);
        if (it != r.remap.end()) {
            in_addr a{};
            if (it->second.empty() || inet_pton(AF_INET, it->second.c_str(), &a) != 1) return false;
            addresses->push_back(a.s_addr);
            return true;
        }
    }
    // Limits answers to IPv4 stream entries.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* res = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0) return false;
    for (addrinfo* p = res; p; p = p->ai_next)
        if (p->ai_family == AF_INET && p->ai_addr)
            addresses->push_back(reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(res);
    return true;
}

namespace {
// Look-ups on their threads whose answer is not posted yet.
std::atomic<int> g_lookups{0};
bool lookups_waiting() { return g_lookups.load() > 0; }
}  // namespace

bool resolve_host_async(const std::string& name, ResolveDone done) {
    // Taken at the call, so the answer is delivered only when no net_reset happened between the
    // call and the posted callback.
    const uint64_t generation = resolver().generation.load();
    static std::once_flag probe;
    // A virtual clock that waits for outside work waits for the look-ups too.
    std::call_once(probe, [] { outside_work_probe(&lookups_waiting); });
    // Counted before the thread starts, so the probe sees the look-up waiting at once.
    ++g_lookups;
    try {
        // The thread owns copies of name and done and is detached; the blocking look-up runs
        // there.
        std::thread([name, done = std::move(done), generation]() mutable {
            std::vector<uint32_t> addresses;
            bool ok = resolve_host(name, &addresses);
            post([done = std::move(done), ok, addresses = std::move(addresses), generation] {
                // Runs on the main loop; an answer from before a reset is dropped and done is not
                // called.
                if (generation == resolver().generation.load()) done(ok, addresses);
            });
            --g_lookups;  // after the post: the answer waits in the loop's queue
        }).detach();
    } catch (const std::system_error&) {
        --g_lookups;
        return false;
    }
    return true;
}

void net_reset() {
    Resolver& r = resolver();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.remap.clear();
    // Bumping the generation discards every answer still on a worker or in the loop's queue.
    ++r.generation;
}

// ---- Socket stream pairs ----

NetHost* net_host_create_with_address(const void* sockaddr, size_t length) {
    // Only a sockaddr_in's length is accepted; any other length, e.g. a 28-byte IPv6 address,
    // gives null.
    if (sockaddr == nullptr || length != sizeof(sockaddr_in)) return nullptr;
    const auto* in = static_cast<const sockaddr_in*>(sockaddr);
    if (in->sin_family != AF_INET) return nullptr;
    // The caller owns the host and frees it with net_host_release.
    return new NetHost{in->sin_addr.s_addr};
}

void net_host_release(NetHost* host) { delete host; }

namespace {

// One TCP connection shared by its read and its write stream.
struct Connection {
    // start moves kIdle to kConnecting; the first writability moves kConnecting to kOpen, or to
    // kFailed on a socket error; a hard error later moves kOpen to kFailed.
    enum State { kIdle, kConnecting, kOpen, kFailed };
    struct Side {
        // mask holds the events the client subscribed to; 0 means unscheduled.
        int mask = 0;
        StreamClient client;
        bool closed = false;
        bool armed = false;  // the next readiness is signalled to the client
    };

    uint32_t address = 0;
    uint16_t port = 0;
    int fd = -1;
    // The run loop's watch handle, 0 when none is registered.
    int watch = 0;
    State state = kIdle;
    // Set once the peer's end is seen; after that the read side is not re-armed.
    bool atEnd = false;
    Side read, write;

    ~Connection() { shut(); }
    void shut() {
        // The watch is removed before the descriptor closes, so no watch refers to a closed
        // descriptor.
        if (watch) unwatch_fd(watch);
        watch = 0;
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

void on_ready(const std::shared_ptr<Connection>& c, int ready);

void update_watch(const std::shared_ptr<Connection>& c) {
    int events = 0;
    // A non-blocking connect completes as writability, so a connecting socket waits for write.
    if (c->fd >= 0 && c->state == Connection::kConnecting) events = WATCH_WRITE;
    if (c->fd >= 0 && c->state == Connection::kOpen) {
        const Connection::Side& r = c->read;
        const Connection::Side& w = c->write;
        // Read readiness is watched only while the read side is open, armed and subscribed to an
        // event that reading can produce.
        if (!r.closed && r.armed && (r.mask & (kStreamHasBytesAvailable | kStreamEndEncountered | kStreamErrorOccurred)))
            events |= WATCH_READ;
        if (!w.closed && w.armed && (w.mask & (kStreamCanAcceptBytes | kStreamErrorOccurred))) events |= WATCH_WRITE;
    }
    if (c->watch) {
        // An existing watch is kept even with no events, only its event set changes.
        watch_set_events(c->watch, events);
    } else if (events) {
        std::weak_ptr<Connection> weak = c;
        // The callback holds a weak pointer, so it does not keep the Connection alive; once the
        // streams are gone it does nothing.
        c->watch = watch_fd(c->fd, events, [weak](int, int ready) {
            if (auto strong = weak.lock()) on_ready(strong, ready);
        });
    }
    // A virtual clock that waits for outside work waits for the connection to come up; once it is
    // open, the protocol over it says when it awaits an answer (a probe of its own).
    if (c->watch) watch_set_quiet(c->watch, c->state != Connection::kConnecting);
}

// Hands the event to the side's client when it asked for it.
void deliver(Connection::Side& side, int event) {
    // Clients hear only events in their mask, and closed sides hear nothing.
    if (side.closed || !(side.mask & event) || !side.client) return;
    StreamClient client = side.client;  // the client may replace itself
    client(event);
}

void fail(const std::shared_ptr<Connection>& c) {
    // Marking failure first makes update_watch drop all events before the clients hear the error.
    c->state = Connection::kFailed;
    update_watch(c);
    deliver(c->read, kStreamErrorOccurred);
    deliver(c->write, kStreamErrorOccurred);
}

// True when the last socket call failed for good, not only for want of bytes or room.
bool hard_error() { return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR; }

// Looks at the next byte without taking it: 1 when one waits, 0 at the peer's end, -1 on error.
ssize_t peek_byte(int fd) {
    uint8_t byte;
    // MSG_PEEK leaves the byte in the socket, so the client's read still receives it.
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
}

int socket_error(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    // When the option cannot be read, getsockopt's own errno stands in as the error.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}

void on_ready(const std::shared_ptr<Connection>& c, int ready) {
    // After shut the descriptor is -1 and a late readiness is ignored.
    if (c->fd < 0) return;
    if (c->state == Connection::kConnecting) {
        // SO_ERROR is nonzero when the connect failed, e.g. was refused.
        if (socket_error(c->fd) != 0) {
            fail(c);
            return;
        }
        c->state = Connection::kOpen;
        // Both sides are armed, so the first readiness after opening reaches each client once.
        c->read.armed = c->write.armed = true;
        update_watch(c);
        deliver(c->read, kStreamOpenCompleted);
        // The read client may have closed both sides in its callback, which shuts the socket.
        if (c->fd >= 0) deliver(c->write, kStreamOpenCompleted);
        return;
    }
    if (c->state != Connection::kOpen) return;
    if ((ready & WATCH_READ) && c->read.armed) {
        const ssize_t n = peek_byte(c->fd);
        // A -1 with EAGAIN is a wake-up with nothing to read, ignored and left armed.
        if (n >= 0) {
            // Disarmed before delivery, so the client hears of the bytes once; read_stream_read
            // re-arms.
            c->read.armed = false;
            if (n == 0) c->atEnd = true;
            update_watch(c);
            deliver(c->read, n > 0 ? kStreamHasBytesAvailable : kStreamEndEncountered);
        } else if (hard_error()) {
            fail(c);
            return;
        }
    }
    // Checked again because the read delivery may have closed or failed the connection.
    if (c->fd >= 0 && c->state == Connection::kOpen && (ready & WATCH_WRITE) && c->write.armed) {
        // Catches a connection that failed after opening.
        if (socket_error(c->fd) != 0) {
            fail(c);
            return;
        }
        c->write.armed = false;
        update_watch(c);
        deliver(c->write, kStreamCanAcceptBytes);
    }
}

bool start(const std::shared_ptr<Connection>& c) {
    // Already started, e.g. by the other stream: no second connect, so opening both streams is
    // harmless.
    if (c->state != Connection::kIdle) return true;
    c->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c->fd < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(c->port);
    sa.sin_addr.s_addr = c->address;
    c->state = Connection::kConnecting;
    // EINPROGRESS is the normal answer of a non-blocking connect; completion arrives through the
    // watch.
    if (::connect(c->fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS) {
        // Failed at once: reported from the loop like any other failure.
        c->state = Connection::kFailed;
        std::weak_ptr<Connection> weak = c;
        // Posting lets clients set after open still hear the error from the loop; the weak pointer
        // skips it if the streams are gone.
        post([weak] {
            if (auto strong = weak.lock()) fail(strong);
        });
        return true;
    }
    update_watch(c);
    return true;
}

void set_client(const std::shared_ptr<Connection>& c, Connection::Side& side, int events, StreamClient client) {
    // A null client clears the mask, and a zero mask drops the client; e.g. events 2 with a client
    // give mask 2.
    side.mask = client ? events : 0;
    side.client = side.mask ? std::move(client) : nullptr;
    // Arming on subscription signals readiness already present; a read side at its end is not
    // armed again.
    if (c->state == Connection::kOpen && !(&side == &c->read && c->atEnd)) side.armed = true;
    update_watch(c);
}

void close_side(const std::shared_ptr<Connection>& c, Connection::Side& side) {
    side.closed = true;
    side.mask = 0;
    side.client = nullptr;
    // The socket closes only once both sides are closed; otherwise the watch just drops the closed
    // side's events.
    if (c->read.closed && c->write.closed) c->shut();
    else update_watch(c);
}

}  // namespace

// Each handle holds a shared pointer, so the Connection lives while either stream handle exists.
struct ReadStream {
    std::shared_ptr<Connection> c;
};
struct WriteStream {
    std::shared_ptr<Connection> c;
};

void stream_create_pair_with_socket_to_host(const NetHost* host, uint16_t port, ReadStream** read,
                                            WriteStream** write) {
    // Nulled first, so every early return leaves both outputs null.
    if (read) *read = nullptr;
    if (write) *write = nullptr;
    if (host == nullptr || read == nullptr || write == nullptr) return;
    auto c = std::make_shared<Connection>();
    c->address = host->address;
    c->port = port;
    *read = new ReadStream{c};
    *write = new WriteStream{c};
}

// False for a closed side or when socket() fails; a connect that fails later still answers true
// and reports through the error event.
bool read_stream_open(ReadStream* s) { return s && !s->c->read.closed && start(s->c); }
bool write_stream_open(WriteStream* s) { return s && !s->c->write.closed && start(s->c); }

void read_stream_set_client(ReadStream* s, int events, StreamClient client) {
    if (s && !s->c->read.closed) set_client(s->c, s->c->read, events, std::move(client));
}

void write_stream_set_client(WriteStream* s, int events, StreamClient client) {
    if (s && !s->c->write.closed) set_client(s->c, s->c->write, events, std::move(client));
}

bool read_stream_has_bytes_available(ReadStream* s) {
    if (s == nullptr || s->c->read.closed) return false;
    Connection& c = *s->c;
    // A failed stream counts as ready so the reader gets -1 at once.
    if (c.state == Connection::kFailed) return true;
    if (c.state != Connection::kOpen) return false;
    if (c.atEnd) return true;
    // A waiting byte or the end (peek >= 0) counts as ready, and so does a hard error, since the
    // read would fail at once.
    return peek_byte(c.fd) >= 0 || hard_error();
}

long read_stream_read(ReadStream* s, uint8_t* buffer, size_t length) {
    if (s == nullptr || s->c->read.closed) return -1;
    const std::shared_ptr<Connection>& c = s->c;
    if (c->state != Connection::kOpen) return -1;
    // A zero length returns 0 without touching the socket.
    if (length == 0) return 0;
    if (c->atEnd) return 0;
    ssize_t n = recv(c->fd, buffer, length, MSG_DONTWAIT);
    if (n < 0 && hard_error()) return -1;
    // The end marks atEnd and leaves the side disarmed; otherwise re-arming lets the next bytes
    // signal again.
    if (n == 0) c->atEnd = true;
    else c->read.armed = true;
    update_watch(c);
    // A read that would wait (EAGAIN) answers 0 bytes.
    return n < 0 ? 0 : static_cast<long>(n);
}

bool write_stream_can_accept_bytes(WriteStream* s) {
    if (s == nullptr || s->c->write.closed) return false;
    Connection& c = *s->c;
    if (c.state == Connection::kFailed) return true;
    if (c.state != Connection::kOpen) return false;
    pollfd p{c.fd, POLLOUT, 0};
    // A zero-timeout poll; error or hang-up counts as accepting, since a write would fail at once.
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLOUT | POLLERR | POLLHUP));
}

long write_stream_write(WriteStream* s, const uint8_t* buffer, size_t length) {
    if (s == nullptr || s->c->write.closed) return -1;
    const std::shared_ptr<Connection>& c = s->c;
    if (c->state != Connection::kOpen) return -1;
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a signal; a zero length
    // skips send and returns 0.
    ssize_t n = length ? send(c->fd, buffer, length, MSG_DONTWAIT | MSG_NOSIGNAL) : 0;
    if (n < 0 && hard_error()) return -1;
    // Re-armed so the next writability reaches the client once.
    c->write.armed = true;
    update_watch(c);
    return n < 0 ? 0 : static_cast<long>(n);
}

void read_stream_close(ReadStream* s) {
    if (s) close_side(s->c, s->c->read);
}
void write_stream_close(WriteStream* s) {
    if (s) close_side(s->c, s->c->write);
}
// Deletes only the handle; the Connection, and its socket through its destructor, go when the last
// handle and any running callback drop their shared pointers.
void read_stream_release(ReadStream* s) { delete s; }
void write_stream_release(WriteStream* s) { delete s; }

}  // namespace host
