// A TCP peer on loopback for socket tests: a listener on 127.0.0.1 port 0 and the connections it
// accepts, driven with blocking calls (with time limits) from the test's own thread.
#pragma once
#include <cstdint>
#include <string>

namespace testsupport {

class TcpConnection {
public:
    explicit TcpConnection(int fd = -1) : fd_(fd) {}
    ~TcpConnection();
    TcpConnection(TcpConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TcpConnection& operator=(TcpConnection&& other) noexcept;
    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Sends every byte; false on failure.
    bool send(const std::string& bytes);
    // Reads until n bytes came, the peer closed or timeout_ms passed; what came.
    std::string receive(size_t n, int timeout_ms = 2000);
    // The kernel's receive buffer of this end (set before the peer fills it).
    void set_receive_buffer(int bytes);
    // Closes this end; a reset instead of an orderly close when abort is set.
    void close(bool abort = false);

private:
    int fd_;
};

class TcpListener {
public:
    // Listens on 127.0.0.1 at a free port; receive_buffer (when above 0) is inherited by accepted
    // connections.
    explicit TcpListener(int receive_buffer = 0);
    ~TcpListener();
    uint16_t port() const { return port_; }  // host order
    // The next connection, or an invalid one after timeout_ms.
    TcpConnection accept(int timeout_ms = 2000);

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// A loopback port on which nothing listens (connecting to it is refused); host order.
uint16_t ClosedPort();

}  // namespace testsupport
