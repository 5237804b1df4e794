// A small HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for tests: it records every
// request and answers through a handler, with optional delays and dropped connections. Given a
// certificate and key it speaks HTTPS instead of plain HTTP.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct HttpExchange {
    std::string method;
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (case-insensitive), or "".
    std::string header(const std::string& name) const;
    // The path without the query.
    std::string path() const { return target.substr(0, target.find('?')); }
};

struct HttpReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int delay_ms = 0;   // wait this long before answering (cut short when the server stops)
    bool drop = false;  // close the connection without an answer
    bool cut_body = false;  // announce the whole body, send half of it and close
};

// A server's certificate (PEM, followed by any intermediates) and its private key (PEM).
struct TlsIdentity {
    std::string certificate_pem;
    std::string key_pem;
};

class FakeHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpExchange& request)>;

    // Answers 200 with an empty body until a handler is set.
    explicit FakeHttpServer(Handler handler = nullptr);
    // An HTTPS server with that identity; throws when the identity is unusable.
    FakeHttpServer(Handler handler, const TlsIdentity& tls);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (https for a TLS server) followed by path.
    std::string url(const std::string& path = "/") const;
    void set_handler(Handler handler);

    // Copies of the requests received so far, oldest first.
    std::vector<HttpExchange> requests() const;
    size_t request_count() const;
    // Waits (in real time) until at least n requests have arrived; false on time-out.
    bool wait_for_requests(size_t n, int timeout_ms = 20000) const;

private:
    void start();
    void accept_loop();
    void serve(int fd);
    bool wait_or_stop(int ms);

    void* tls_ = nullptr;  // the server's SSL_CTX, or null for plain HTTP
    int listen_fd_ = -1;
    int port_ = 0;
    int stop_pipe_[2] = {-1, -1};
    bool stopping_ = false;
    Handler handler_;
    std::vector<HttpExchange> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
};

}  // namespace testsupport
