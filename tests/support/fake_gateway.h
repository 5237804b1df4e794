// A fake account gateway on 127.0.0.1 for tests, over plain HTTP or HTTPS with a certificate of
// its own test authority. It deciphers each POSTed request with OpenSSL directly (never with the
// module's own kit, so the two sides check each other), checks its REQ-AUTHKEY, records it and
// answers the handler's JSON enciphered the same way. On request it misbehaves; GET requests
// are answered with the pages it was given.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/http_server.h"
#include "support/https_endpoint.h"

namespace testsupport {

class FakeGateway {
public:
    enum class Misbehaviour {
        None,
        NotFound,          // status 404 (with valid headers and body)
        ServerError,       // status 500 (with valid headers and body)
        NoTimestamp,       // no req-timestamp header
        NoAuthKey,         // no req-authkey header
        MixedCaseHeaders,  // "rEq-TiMeStAmP" and "REQ-AUTHKEY"
        UpperCaseDigest,   // the digest in upper-case hex
        WrongDigest,       // the digest of other text
        GarbageBody,       // a body that is not Base64 of a cipher text
        NotJson,           // a well-enciphered reply that is not JSON
        Stall,             // no answer until well after the client's time-out
        CloseMidBody,      // half the body, then the connection closes
    };

    struct Request {
        HttpExchange exchange;
        std::string timestamp;  // REQ-TIMESTAMP
        std::string json;       // the deciphered request text ("" when it did not decipher)
        bool authkey_ok = false;
        std::string api;        // its "api" field
    };

    // The reply JSON text for a request's "api" and plain JSON.
    using Handler = std::function<std::string(const std::string& api, const std::string& json)>;

    // tls: HTTPS with a certificate for 127.0.0.1 issued by the gateway's own test authority.
    explicit FakeGateway(bool tls);
    ~FakeGateway();

    // "127.0.0.1:<port>": the value of a gateway setting.
    std::string host_port() const;
    // The file with the test authority's certificate (empty for plain HTTP).
    std::string ca_file() const;
    int port() const { return endpoint_->port(); }
    std::string url(const std::string& path) const { return endpoint_->url(path); }

    void set_handler(Handler handler);
    // The reply JSON text for one "api" ("download", "get_did", "session_log"...), before the
    // handler above; an empty text answers with the handler (or the default) instead.
    using ApiHandler = std::function<std::string(const std::string& json)>;
    void set_api_handler(const std::string& api, ApiHandler handler);
    // The requests of one "api" so far.
    std::vector<Request> requests_of(const std::string& api) const;
    void set_misbehaviour(Misbehaviour m);
    // The reply's timestamp; the request's own when not set.
    void set_reply_timestamp(const std::string& timestamp);
    // A page served by GET at path.
    void serve_page(const std::string& path, const std::string& html);

    std::vector<Request> requests() const;

    // AES-128-CBC (zero vector, PKCS#7) under the key of the timestamp, as Base64; and back.
    static std::string Encipher(const std::string& plain, const std::string& timestamp);
    static std::optional<std::string> Decipher(const std::string& base64, const std::string& timestamp);
    static std::string Md5Hex(const std::string& text);

private:
    HttpReply answer(const HttpExchange& exchange);

    std::unique_ptr<HttpsEndpoint> endpoint_;
    mutable std::mutex mutex_;
    Handler handler_;
    std::map<std::string, ApiHandler> api_handlers_;
    Misbehaviour misbehaviour_ = Misbehaviour::None;
    std::string reply_timestamp_;
    std::map<std::string, std::string> pages_;
    std::vector<Request> requests_;
};

// The device id the terms gateway hands out.
inline constexpr const char* kTermsGatewayDid = "4815162342";

// Answers as the account gateway of the terms at boot: a device it does not know is asked to agree
// on the page "/terms" (whose link agrees), and is known once it has a device id.
void AnswerAsTermsGateway(FakeGateway& gateway);

}  // namespace testsupport
