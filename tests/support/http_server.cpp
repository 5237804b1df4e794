/*
 * Runs a loopback HTTP/1.1 server for tests. `start` binds a socket and spawns an accept thread,
 * which polls the listening socket and a stop pipe and starts one thread per connection running
 * `serve`. Each connection optionally completes a TLS handshake through `Link`, parses requests
 * and records each one in `requests_` under `mutex_`. It then notifies `changed_` so
 * `wait_for_requests` wakes, calls a copy of the handler outside the lock and writes the reply.
 * The destructor sets `stopping_`, wakes waiters and writes to the stop pipe so every poller
 * returns, then joins all threads before closing descriptors and freeing the TLS context.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace testsupport {
namespace {

// Returns a lowercased copy for case-insensitive name checks; each char goes through `unsigned
// char` because `tolower` on a negative `char` value is undefined.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Unknown codes still get a phrase, so any status yields a well-formed line, e.g. 418 gives
// "HTTP/1.1 418 Status".
const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// One connection's bytes, plain or through TLS.
struct Link {
    // `Link` never closes this descriptor; the connection thread in `accept_loop` closes it after
    // `serve` returns.
    int fd;
    // Borrowed from `serve`'s `unique_ptr`, which frees it; it stays null for plain HTTP.
    SSL* ssl = nullptr;

    // Bytes already read and waiting inside the TLS layer.
    bool buffered() const { return ssl != nullptr && SSL_pending(ssl) > 0; }
    // A call cut short by a signal is made again: with a receive time-out set, Linux ends a
    // blocked read with EINTR when the process is stopped and continued (a debugger, a job shell).
    ssize_t recv(char* buffer, size_t size) {
        // A plain read returns the raw `recv` result, with 0 meaning the peer closed. A TLS read
        // maps every non-interrupted failure, including a clean close, to -1.
        for (;;) {
            if (ssl == nullptr) {
                const ssize_t n = ::recv(fd, buffer, size, 0);
                if (n < 0 && errno == EINTR) continue;
                return n;
            }
            errno = 0;  // so that an old EINTR is not taken for this call's
            const int n = SSL_read(ssl, buffer, static_cast<int>(size));
            if (n > 0) return n;
            if (interrupted(n)) continue;
            return -1;
        }
    }
    // True only when the handshake completes; it is retried only after a signal interruption, so a
    // receive time-out ends it with false.
    bool accept() {
        for (;;) {
            errno = 0;
            const int n = SSL_accept(ssl);
            if (n == 1) return true;
            if (!interrupted(n)) return false;
        }
    }
    // The result is true only for a want-read, want-write or syscall failure whose `errno` is
    // `EINTR`. A timed-out read leaves `EAGAIN` instead and is treated as final.
    bool interrupted(int result) const {
        const int e = errno;
        const int kind = SSL_get_error(ssl, result);
        return (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE || kind == SSL_ERROR_SYSCALL) && e == EINTR;
    }
    // Loops over partial writes and stops silently at the first error or zero-byte write. The
    // plain path passes `MSG_NOSIGNAL`; the TLS path relies on the `SIGPIPE` ignore set in the TLS
    // constructor.
    void send_all(const std::string& data) {
        size_t off = 0;
        while (off < data.size()) {
            ssize_t n;
            if (ssl == nullptr) n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            else n = SSL_write(ssl, data.data() + off, static_cast<int>(data.size() - off));
            if (n <= 0) return;
            off += static_cast<size_t>(n);
        }
    }
};

// The first PEM certificate becomes the leaf and any following ones become the chain; the key must
// match the leaf. On any failure the context is freed before the throw, and on success the caller
// owns it.
SSL_CTX* make_tls_context(const TlsIdentity& tls) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (ctx == nullptr) throw std::runtime_error("fake server: TLS context");
    bool ok = true;
    BIO* certs = BIO_new_mem_buf(tls.certificate_pem.data(), static_cast<int>(tls.certificate_pem.size()));
    X509* leaf = PEM_read_bio_X509(certs, nullptr, nullptr, nullptr);
    ok = ok && leaf != nullptr && SSL_CTX_use_certificate(ctx, leaf) == 1;
    // `SSL_CTX_use_certificate` keeps its own reference, so the local one is dropped here; freeing
    // null is a no-op.
    X509_free(leaf);
    // Reads certificates until the buffer runs out; each one accepted by the context no longer
    // needs freeing here.
    while (ok) {
        X509* extra = PEM_read_bio_X509(certs, nullptr, nullptr, nullptr);
        if (extra == nullptr) break;
        if (SSL_CTX_add_extra_chain_cert(ctx, extra) != 1) {  // takes the certificate on success
            X509_free(extra);
            ok = false;
        }
    }
    ERR_clear_error();  // the end of the chain reads as an error
    BIO_free(certs);
    BIO* key_bio = BIO_new_mem_buf(tls.key_pem.data(), static_cast<int>(tls.key_pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
    ok = ok && key != nullptr && SSL_CTX_use_PrivateKey(ctx, key) == 1 && SSL_CTX_check_private_key(ctx) == 1;
    // The context holds its own reference to the key after `SSL_CTX_use_PrivateKey`.
    EVP_PKEY_free(key);
    BIO_free(key_bio);
    if (!ok) {
        SSL_CTX_free(ctx);
        throw std::runtime_error("fake server: unusable certificate or key");
    }
    return ctx;
}

}  // namespace

// Linear scan with lowercased names; for a duplicate header the first value wins, and an absent
// header yields "".
std::string HttpExchange::header(const std::string& name) const {
    const std::string want = lower(name);
    for (const auto& [n, v] : headers)
        if (lower(n) == want) return v;
    return "";
}

FakeHttpServer::FakeHttpServer(Handler handler) : handler_(std::move(handler)) { start(); }

// `tls_` is set before `start` so that connection threads see a TLS server from their first
// accept.
FakeHttpServer::FakeHttpServer(Handler handler, const TlsIdentity& tls) : handler_(std::move(handler)) {
    tls_ = make_tls_context(tls);
    // OpenSSL writes to the socket itself, without MSG_NOSIGNAL: a client that hangs up (one
    // that refuses the certificate, say) must not end the test process.
    ::signal(SIGPIPE, SIG_IGN);
    start();
}

void FakeHttpServer::start() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("fake server: socket");
    int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 64) != 0)
        throw std::runtime_error("fake server: bind");
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The stop pipe is created before the thread starts because `accept_loop` polls its read end
    // from the first iteration.
    if (::pipe2(stop_pipe_, O_CLOEXEC) != 0) throw std::runtime_error("fake server: pipe");
    acceptor_ = std::thread([this] { accept_loop(); });
}

// The order matters: set the flag, wake waiters, signal the pipe, join the acceptor, then join
// connections. Only after all threads end are descriptors closed.
FakeHttpServer::~FakeHttpServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the predicate in `wait_or_stop` cannot miss it.
        stopping_ = true;
    }
    changed_.notify_all();
    char b = 1;
    // The byte is never read, so the pipe stays readable and wakes the accept loop and every
    // connection's poll.
    ssize_t w = ::write(stop_pipe_[1], &b, 1);
    (void)w;
    // The acceptor is joined first so no connection thread can be added after the swap below.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> conns;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The swap happens under the lock, but joining happens outside it because connection
        // threads take `mutex_` to record requests.
        conns.swap(connections_);
    }
    for (auto& t : conns) t.join();
    ::close(listen_fd_);
    ::close(stop_pipe_[0]);
    ::close(stop_pipe_[1]);
    // For a plain server `tls_` is null, and `SSL_CTX_free` on null does nothing.
    SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

std::string FakeHttpServer::url(const std::string& path) const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

void FakeHttpServer::set_handler(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<HttpExchange> FakeHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t FakeHttpServer::request_count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

// Woken by the notify after each recorded request. It returns the predicate's final value, so
// reaching n exactly at the time-out still gives true.
bool FakeHttpServer::wait_for_requests(size_t n, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return requests_.size() >= n; });
}

// True when the full delay passed without a stop. For example, with a 500 ms delay and the
// destructor running at 100 ms, it returns false early and `serve` ends without an answer.
bool FakeHttpServer::wait_or_stop(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_; });
}

void FakeHttpServer::accept_loop() {
    for (;;) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (::poll(fds, 2, -1) < 0) continue;
        // A stop ends the loop even while a connection is waiting to be accepted.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Held while appending so the destructor's swap cannot race the `emplace_back`.
        std::lock_guard<std::mutex> lock(mutex_);
        // Closing after `serve` means every return path of `serve` closes the connection.
        connections_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

// Reads requests from one connection and answers each; the connection closes after an answer
// that asked for it, a dropped answer, bad input or the server's stop.
void FakeHttpServer::serve(int fd) {
    Link link{fd};
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(nullptr, SSL_free);
    if (tls_ != nullptr) {
        // A client that stops in the handshake gives up the connection after a while.
        timeval limit{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ssl.reset(SSL_new(static_cast<SSL_CTX*>(tls_)));
        // Set before the handshake because `Link::accept` and `interrupted` use it.
        if (ssl) link.ssl = ssl.get();
        if (!ssl || SSL_set_fd(ssl.get(), fd) != 1 || !link.accept()) {
            // Clears this thread's OpenSSL error queue so a failed handshake leaves nothing for
            // later calls to report.
            ERR_clear_error();
            return;  // e.g. a client that does not trust the certificate
        }
    }
    std::string buffer;
    // Appends at least one byte and returns true, or returns false on 10 s of idleness, a stop, a
    // poll error, EOF or a read error. The poll is skipped when TLS already holds decrypted bytes,
    // since the socket may then show nothing readable.
    auto read_more = [&]() -> bool {
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
            if (!link.buffered()) {
                const int ready = ::poll(fds, 2, 10000);
                if (ready < 0 && errno == EINTR) continue;
                if (ready <= 0) return false;
                if (fds[1].revents) return false;
            }
            char chunk[4096];
            ssize_t n = link.recv(chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<size_t>(n));
            return true;
        }
    };
    // `buffer` carries any bytes past the current request, such as a pipelined next request, into
    // the next iteration.
    for (;;) {
        size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            // A header block still unterminated past 1 MiB (1u << 20 = 1048576 bytes) ends the
            // connection.
            if (buffer.size() > (1u << 20) || !read_more()) return;
        }
        HttpExchange ex;
        const std::string head = buffer.substr(0, end);
        // Drops the head and its 4-byte terminator, leaving the body bytes at the front.
        buffer.erase(0, end + 4);
        size_t line_end = head.find("\r\n");
        const std::string request_line = head.substr(0, line_end);
        // The method runs up to the first space and the target lies between the first and last
        // spaces. For "GET /a?b HTTP/1.1", sp1 = 3 and sp2 = 8, so the target is substr(4, 4) =
        // "/a?b". A line with one space gives sp1 == sp2 and closes.
        const size_t sp1 = request_line.find(' '), sp2 = request_line.rfind(' ');
        if (sp1 == std::string::npos || sp2 == sp1) return;
        ex.method = request_line.substr(0, sp1);
        ex.target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
        // Each header line starts after the previous CRLF and lines without a colon are skipped.
        // Only leading spaces and tabs are trimmed from values, and names are kept as sent.
        while (line_end != std::string::npos) {
            const size_t start = line_end + 2;
            line_end = head.find("\r\n", start);
            const std::string line = head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            const size_t b = value.find_first_not_of(" \t");
            ex.headers.emplace_back(line.substr(0, colon), b == std::string::npos ? "" : value.substr(b));
        }
        // Sent before reading the body so a client that waits for it goes on sending.
        if (lower(ex.header("Expect")) == "100-continue") link.send_all("HTTP/1.1 100 Continue\r\n\r\n");
        // Only Content-Length frames a body; a missing or non-numeric value parses as 0.
        const size_t length = static_cast<size_t>(std::strtoull(ex.header("Content-Length").c_str(), nullptr, 10));
        // Bodies over 64 MiB (64u << 20 bytes) end the connection.
        if (length > (64u << 20)) return;
        while (buffer.size() < length)
            if (!read_more()) return;
        ex.body = buffer.substr(0, length);
        buffer.erase(0, length);

        // The handler is copied under the lock and called outside it, so `set_handler`,
        // `requests()` and other connections are not blocked by a slow handler.
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before the handler runs, so delayed and dropped requests are counted too.
            requests_.push_back(ex);
            handler = handler_;
        }
        changed_.notify_all();
        // With no handler the default reply is 200 with an empty body.
        HttpReply reply = handler ? handler(ex) : HttpReply{};
        if (reply.delay_ms > 0 && !wait_or_stop(reply.delay_ms)) return;
        if (reply.drop) return;
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
        bool has_type = false;
        for (const auto& [n, v] : reply.headers) {
            out += n + ": " + v + "\r\n";
            // The Content-Type check is case-insensitive, so a handler's "content-type" suppresses
            // the default.
            has_type |= lower(n) == "content-type";
        }
        if (!has_type) out += "Content-Type: text/plain\r\n";
        // Always the full body size, also for HEAD and for `cut_body`.
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        // "Connection: close" is echoed only when the client asked for it.
        const bool close = lower(ex.header("Connection")) == "close";
        if (close) out += "Connection: close\r\n";
        out += "\r\n";
        // A 10-byte body announces Content-Length 10 but sends 5 bytes. TLS sends close_notify,
        // and the thread then closes the socket.
        if (reply.cut_body) {
            link.send_all(out + reply.body.substr(0, reply.body.size() / 2));
            if (link.ssl) SSL_shutdown(link.ssl);
            return;
        }
        // HEAD answers carry headers, including the body length, but no body.
        if (ex.method != "HEAD") out += reply.body;
        link.send_all(out);
        if (close) {
            if (link.ssl) SSL_shutdown(link.ssl);
            return;
        }
    }
}

}  // namespace testsupport
