// A fake push server on 127.0.0.1 for tests, over plain HTTP or HTTPS with a certificate of its
// own test authority. It answers the five push paths: the token, removal and confirmation
// requests only when their NRV_DATA_VERIFY header is the SHA-1 of the body (computed here with
// OpenSSL, not with the module's code), and the agreement paths from an agreement it keeps.
// Misanswers can be given per path.
#pragma once
#include <jansson.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/http_server.h"
#include "support/https_endpoint.h"

namespace testsupport {

class FakePushServer {
public:
    static constexpr const char* kTokenReg = "/api/token_reg.php";
    static constexpr const char* kTokenUnreg = "/api/token_unreg.php";
    static constexpr const char* kConfirm = "/api/confirm.php";
    static constexpr const char* kAgreeSet = "/api/agree/v1/set.php";
    static constexpr const char* kAgreeGet = "/api/agree/v1/get.php";

    struct Request {
        HttpExchange exchange;
        bool digest_ok = false;  // the digest header matched the body
        // The body as JSON (new reference; null when it is not JSON).
        json_t* json() const { return json_loadb(exchange.body.data(), exchange.body.size(), 0, nullptr); }
    };

    explicit FakePushServer(bool tls);
    ~FakePushServer();

    // "127.0.0.1:<port>": the value of a push host setting.
    std::string host_port() const;
    // The file with the test authority's certificate (empty for plain HTTP).
    std::string ca_file() const;

    // Replaces the answer of one path (the request is still recorded).
    using PathHandler = std::function<HttpReply(const Request& request)>;
    void set_path_handler(const std::string& path, PathHandler handler);
    // The agreement "get" answers with: agreed, and its two flags.
    void set_agreement(bool agreed, int flags);
    int agreement_flags() const;

    std::vector<Request> requests() const;
    std::vector<Request> requests_of(const std::string& path) const;
    size_t request_count() const;
    // Forgets the requests, the path handlers and the agreement (the address stays).
    void reset();

    static std::string Sha1Hex(const std::string& text);
    static HttpReply Json(const std::string& text, int status = 200);

private:
    HttpReply answer(const HttpExchange& exchange);

    std::unique_ptr<HttpsEndpoint> endpoint_;
    mutable std::mutex mutex_;
    std::map<std::string, PathHandler> handlers_;
    std::vector<Request> requests_;
    bool agreed_ = false;
    int flags_ = 0;
};

}  // namespace testsupport
