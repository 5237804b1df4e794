// A fake promotion server on 127.0.0.1 for tests, over plain HTTP or HTTPS with a certificate of
// its own test authority. "/init" and "/init/badge" answer from handlers the test sets (an
// object with "error" 0 until then); GET requests under "/tindral/" answer the images the test
// put there (404 for others). Pages set by the test answer GET and POST with their HTML;
// "/api/review" answers "show" 0 and "/logging/review" "error" 0 until a handler is set. Any path can be made to fail: status 500, a body that is not
// JSON, a stall (no answer until the server stops) or a closed connection.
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

class FakePromoServer {
public:
    static constexpr const char* kInit = "/init";
    static constexpr const char* kBadge = "/init/badge";
    static constexpr const char* kReview = "/api/review";
    static constexpr const char* kReviewLog = "/logging/review";

    enum class Failure { kNone, kStatus500, kGarbage, kStall, kClose };

    struct Request {
        HttpExchange exchange;
        // The body as JSON (new reference; null when it is not JSON).
        json_t* json() const { return json_loadb(exchange.body.data(), exchange.body.size(), 0, nullptr); }
        // A field of the JSON body as compact JSON ("<none>" when missing).
        std::string field(const char* key) const;
        // The value of a cookie of the "Cookie" header ("<none>" when missing).
        std::string cookie(const std::string& name) const;
    };
    using Handler = std::function<HttpReply(const Request& request)>;

    explicit FakePromoServer(bool tls);
    ~FakePromoServer();

    // "127.0.0.1:<port>": the value of a promotion host setting.
    std::string host_port() const;
    // "http(s)://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;
    // The file with the test authority's certificate (empty for plain HTTP).
    std::string ca_file() const;

    void set_handler(const std::string& path, Handler handler);
    // The bytes a GET of path answers with (path under "/tindral/").
    void set_image(const std::string& path, const std::string& bytes);
    void set_failure(const std::string& path, Failure failure);
    // A promotion page: GET or POST of path answers the HTML (the request, its body and its
    // cookies are recorded as any other).
    void set_page(const std::string& path, const std::string& html);

    std::vector<Request> requests() const;
    std::vector<Request> requests_of(const std::string& path) const;
    size_t request_count() const;
    // Forgets requests, handlers, images and failures (the address stays).
    void reset();

    static HttpReply Json(const std::string& text, int status = 200);

private:
    HttpReply answer(const HttpExchange& exchange);

    std::unique_ptr<HttpsEndpoint> endpoint_;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, std::string> images_;
    std::map<std::string, std::string> pages_;
    std::map<std::string, Failure> failures_;
    std::vector<Request> requests_;
};

}  // namespace testsupport
