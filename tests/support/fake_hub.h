// A fake hub server for tests: the hub's API, web and friend hosts of the test domains
// ("hub.test" regional, "hubmain.test" main) sent to one HTTP or HTTPS server on 127.0.0.1. It
// answers POSTs per path from handlers the test sets and records what arrives; handlers may
// stall, answer from the n-th try on, close mid-body, redirect, or send any status or body.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/http_server.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace testsupport {

inline constexpr const char* kFakeHubDomain = "hub.test";
inline constexpr const char* kFakeHubMainDomain = "hubmain.test";

// One request as the fake hub saw it.
struct HubExchange {
    std::string method;
    std::string host;  // the Host header
    std::string path;  // without the leading "/" and without the query
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::map<std::string, std::string> cookies;
    std::string body;
    int attempt = 0;  // 1 for the first request to this path, 2 for the second...

    std::string header(const std::string& name) const;
};

struct HubReply {
    int status = 200;
    std::string body = "{\"error_code\":0}";
    std::vector<std::pair<std::string, std::string>> headers;
    bool stall = false;     // never answer (until the client gives up or the server stops)
    bool cut_body = false;  // announce the whole body, send half and close

    static HubReply json(const std::string& text, int status = 200);
    static HubReply stalled();
    static HubReply redirect(const std::string& location, int status = 302);
    // Adds a cookie the hub sets on its whole domain (as its login does with "sorrelwick").
    HubReply& set_cookie(const std::string& name, const std::string& value,
                         const std::string& domain = kFakeHubDomain);
};

using HubHandler = std::function<HubReply(const HubExchange& request)>;

// A handler that stalls the first n - 1 tries of its path and answers from try n on.
HubHandler AnswerFromTry(int n, HubReply reply);

class FakeHubServer {
public:
    // A plain HTTP server, or with a CA an HTTPS server whose certificate covers the test
    // domains' hosts; the CA's certificate is written to a file the HTTP stand-in trusts.
    explicit FakeHubServer(const TestCa* ca = nullptr);
    ~FakeHubServer();
    FakeHubServer(const FakeHubServer&) = delete;
    FakeHubServer& operator=(const FakeHubServer&) = delete;

    // Sends every host of both test domains (all server types, API, web and friend hosts) to
    // this server and sets the hub domain settings to them.
    void route();
    // The handler of a path (without leading "/"); paths without one answer {"error_code":0}.
    void on(const std::string& path, HubHandler handler);
    std::vector<HubExchange> requests() const;
    std::vector<HubExchange> requests(const std::string& path) const;
    bool wait_for_requests(size_t n, int timeout_ms = 20000) const { return server_->wait_for_requests(n, timeout_ms); }
    int port() const { return server_->port(); }
    bool tls() const { return tls_; }
    // Every host name route() sends here.
    static std::vector<std::string> host_names();

    // ---- The hub's web pages (GET) ----
    // Every page is sent on the hub's look (kHubPageStyle on its body); its own pages open with a
    // heading band (kHubBandStyle) and show their links as buttons (kHubButtonStyle).
    // Serves "auth" (the login page: it sets the login cookie "sorrelwick" on the hub domain, and
    // when the request carries a login cookie this server issued it redirects at once to the
    // login command with the login user's fields), "auth/logout_proc", "home" and "game" as
    // small HTML pages (the home page also at the empty path), and the test pages added with page().
    void serve_pages();
    // The user whose fields the "auth" redirect carries.
    void set_login_user(const std::string& uid, const std::string& did, const std::string& sessionkey,
                        const std::string& auth_by);
    // A page of the path: the HTML text, or with redirect set a 302 to that address.
    void page(const std::string& path, const std::string& html, const std::string& redirect = "");
    // The login cookie values this server has issued, oldest first.
    std::vector<std::string> issued_logins() const;
    // The login command address of the login user.
    std::string login_command() const;

    static constexpr const char* kHubPageStyle = "background:#1c2633;color:#ece6d6";
    static constexpr const char* kHubBandStyle = "background:#a8432a;color:#fff4dc;text-align:center";
    static constexpr const char* kHubButtonStyle = "background:#e3a93a;color:#2b1c06";

private:
    HttpReply answer(const HttpExchange& request);

    bool tls_ = false;
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<FakeHttpServer> server_;
    mutable std::mutex mutex_;
    std::map<std::string, HubHandler> handlers_;
    std::map<std::string, int> attempts_;
    std::vector<HubExchange> requests_;
    std::vector<std::string> issued_;
    std::map<std::string, std::string> login_user_;
};

// ---- The game's endpoints: its identity, the cloud save and the logout page ----
// Handlers of "device/registered", "user/me", "savedata/download", "savedata/upload",
// "savedata/delete" and the logout page "auth/logout_proc" on a fake hub. The cloud save holds one
// Base64 image per value of the login cookie ("" for requests without it); an upload whose "hash"
// is not the MD5 of its decoded "data" is refused with a "result_code". A test may still replace
// any of these handlers with FakeHubServer::on.
class FakeHubGame {
public:
    static constexpr const char* kLoginCookie = "sorrelwick";

    explicit FakeHubGame(FakeHubServer& hub);
    // The body "device/registered" answers (default {"error_code":0,"is_registered":false}).
    void set_registered_reply(const std::string& json);
    // The hub id "user/me" answers (default "H-1062").
    void set_user_id(const std::string& id);
    // While set, "savedata/download" without an image answers "retry_required": true.
    void set_retry_required(bool on);
    // The image held for a login cookie value.
    std::optional<std::string> image(const std::string& login = "") const;
    void put_image(const std::string& base64, const std::string& login = "");
    // Uploads refused because the hash did not match.
    int hash_refusals() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The bytes of a Base64 text as OpenSSL decodes it, pads removed; nothing when it does not decode.
std::optional<std::string> OpenSslBase64Decode(const std::string& text);
// OpenSSL's Base64 of the bytes (one line, padded) and its MD5 as 32 lower-case hex digits.
std::string OpenSslBase64Encode(const std::string& bytes);
std::string OpenSslMd5Hex(const std::string& bytes);

}  // namespace testsupport
