/*
 * Runs a fake hub web service and the game's endpoints on it. FakeHubServer runs a FakeHttpServer,
 * with a certificate from a TestCa for two wildcard domains when one is given. route() points
 * every hub host name at the server and sets the hub domain settings; the destructor undoes the
 * mapping. answer turns each exchange into a HubExchange with its path, query, cookies and a
 * per-path attempt count, records it under mutex_, and calls the handler on() registered for that
 * path. serve_pages adds the sign-in and plain pages, and FakeHubGame adds save-data endpoints
 * whose state sits in a State shared with its handlers.
 */
#include "support/fake_hub.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <jansson.h>
#include <openssl/evp.h>

#include "host/host_http.h"
#include "host/host_settings.h"

namespace testsupport {
namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    // Keeps the text from the first to the last character that is neither space nor tab; all-blank
    // text gives "".
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Splits on ';' and keeps each piece that has an '='; the name is the text before the first '=',
// and a later duplicate overwrites an earlier one. For example, "a=1; b=x=y" gives a→1 and b→x=y.
std::map<std::string, std::string> parse_cookies(const std::string& header) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        const std::string piece = trim(header.substr(start, end - start));
        const size_t eq = piece.find('=');
        if (eq != std::string::npos) out[piece.substr(0, eq)] = piece.substr(eq + 1);
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string HubExchange::header(const std::string& name) const {
    // Header names match without regard to case; the first match wins, and a missing header gives
    // "".
    const std::string want = lower(name);
    for (const auto& [n, v] : headers)
        if (lower(n) == want) return v;
    return "";
}

HubReply HubReply::json(const std::string& text, int status) {
    HubReply r;
    r.status = status;
    r.body = text;
    r.headers = {{"Content-Type", "application/json"}};
    return r;
}

HubReply HubReply::stalled() {
    HubReply r;
    r.stall = true;
    return r;
}

HubReply HubReply::redirect(const std::string& location, int status) {
    HubReply r;
    r.status = status;
    r.body = "";
    r.headers = {{"Location", location}};
    return r;
}

HubReply& HubReply::set_cookie(const std::string& name, const std::string& value, const std::string& domain) {
    headers.push_back({"Set-Cookie", name + "=" + value + "; Domain=" + domain + "; Path=/"});
    return *this;
}

// Attempts count from 1, so n = 3 stalls the first and second tries and answers the third and
// every later one.
HubHandler AnswerFromTry(int n, HubReply reply) {
    return [n, reply](const HubExchange& request) { return request.attempt < n ? HubReply::stalled() : reply; };
}

// Two domains × four server prefixes × two words × plain and "friend-" forms give 32 names, for
// example "sandbox-friend-hub." followed by the domain.
std::vector<std::string> FakeHubServer::host_names() {
    std::vector<std::string> out;
    for (const char* domain : {kFakeHubDomain, kFakeHubMainDomain})
        for (const char* server : {"", "sandbox-", "test-", "staging-"})
            for (const char* word : {"api", "hub"}) {
                out.push_back(std::string(server) + word + "." + domain);
                out.push_back(std::string(server) + "friend-" + word + "." + domain);
            }
    return out;
}

FakeHubServer::FakeHubServer(const TestCa* ca) {
    auto handler = [this](const HttpExchange& request) { return answer(request); };
    if (ca != nullptr) {
        tls_ = true;
        dir_ = std::make_unique<TempDir>();
        dir_->write("hub-ca.pem", ca->certificate_pem());
        // The host HTTP layer is given this CA's file, kept in dir_, so the server certificate
        // issued below can be checked against it.
        host::http_set_ca_file(dir_->file("hub-ca.pem"));
        server_ = std::make_unique<FakeHttpServer>(
            handler, ca->issue_server({std::string("*.") + kFakeHubDomain, std::string("*.") + kFakeHubMainDomain}));
    } else {
        server_ = std::make_unique<FakeHttpServer>(handler);
    }
}

FakeHubServer::~FakeHubServer() {
    for (const std::string& name : host_names()) host::http_remap_host(name, "", 0);
    server_.reset();
}

// Call once the server is up and before the client makes hub requests; it maps all 32 names to the
// server's loopback port.
void FakeHubServer::route() {
    for (const std::string& name : host_names()) host::http_remap_host(name, "127.0.0.1", server_->port());
    host::settings_set(host::kSettingHubDomain, kFakeHubDomain);
    host::settings_set(host::kSettingHubMainDomain, kFakeHubMainDomain);
}

void FakeHubServer::on(const std::string& path, HubHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[path] = std::move(handler);
}

std::vector<HubExchange> FakeHubServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<HubExchange> FakeHubServer::requests(const std::string& path) const {
    std::vector<HubExchange> out;
    for (const HubExchange& e : requests())
        if (e.path == path) out.push_back(e);
    return out;
}

HttpReply FakeHubServer::answer(const HttpExchange& request) {
    HubExchange ex;
    ex.method = request.method;
    ex.host = request.header("Host");
    std::string path = request.path();
    // Paths are keyed without their leading '/', so "/auth" matches the handler registered as
    // "auth", and "/" matches "".
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    ex.path = path;
    const size_t mark = request.target.find('?');
    if (mark != std::string::npos) ex.query = request.target.substr(mark + 1);
    ex.headers = request.headers;
    ex.cookies = parse_cookies(request.header("Cookie"));
    ex.body = request.body;
    HubHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The attempt count is kept per path over the server's whole life, so it also counts
        // requests made by earlier steps of a test.
        ex.attempt = ++attempts_[ex.path];
        requests_.push_back(ex);
        auto it = handlers_.find(ex.path);
        if (it != handlers_.end()) handler = it->second;
    }
    // The handler is copied out and runs outside the lock, because handlers such as the sign-in
    // page take mutex_ themselves.
    const HubReply reply = handler ? handler(ex) : HubReply::json("{\"error_code\":0}");
    HttpReply out;
    out.status = reply.status;
    out.headers = reply.headers;
    out.body = reply.body;
    out.cut_body = reply.cut_body;
    // A stall outlasts any try; the server's stop cuts it short.
    if (reply.stall) out.delay_ms = 10 * 60 * 1000;
    return out;
}

// ---- The hub's web pages ----

namespace {

// Every page gets the hub's body style and an HTML content type.
HubReply html_page(const std::string& body) {
    HubReply r;
    r.body = std::string("<html><body style=\"") + FakeHubServer::kHubPageStyle + "\">" + body + "</body></html>";
    r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    return r;
}

// A page's heading in the hub's band.
std::string heading(const std::string& text) {
    return std::string("<h1 style=\"") + FakeHubServer::kHubBandStyle + "\">" + text + "</h1>";
}

}  // namespace

void FakeHubServer::set_login_user(const std::string& uid, const std::string& did, const std::string& sessionkey,
                                   const std::string& auth_by) {
    std::lock_guard<std::mutex> lock(mutex_);
    login_user_ = {{"uid", uid}, {"did", did}, {"sessionkey", sessionkey}, {"auth_by", auth_by}};
}

std::string FakeHubServer::login_command() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out = "nrvhub://login";
    char sep = '?';
    for (const char* key : {"uid", "did", "sessionkey", "auth_by"}) {
        auto it = login_user_.find(key);
        if (it == login_user_.end()) continue;
        out += sep + std::string(key) + "=" + it->second;
        sep = '&';
    }
    return out;
}

std::vector<std::string> FakeHubServer::issued_logins() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return issued_;
}

void FakeHubServer::serve_pages() {
    // A first visit issues a new cookie value "login-N", with N counting from 1, and returns the
    // sign-in page; a visit carrying any value issued before redirects to the login command.
    on("auth", [this](const HubExchange& request) {
        auto cookie = request.cookies.find("sorrelwick");
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (cookie != request.cookies.end())
                for (const std::string& v : issued_)
                    if (v == cookie->second) known = true;
        }
        // login_command takes mutex_ itself, which is why the lock above is released before this
        // call.
        if (known) return HubReply::redirect(login_command());
        std::string value;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The count and the push happen under one lock, so two visits at the same time still
            // get distinct values.
            value = "login-" + std::to_string(issued_.size() + 1);
            issued_.push_back(value);
        }
        // The form's button asks again with the cookie just set, which signs the player in.
        HubReply r = html_page(heading("Velmar Hub") +
                               "<p>Sign in to the hub to back up your saves and play with your friends.</p>"
                               "<form><a style=\"" + std::string(kHubButtonStyle) + "\" href=\"/auth\">Sign in</a></form>");
        r.set_cookie("sorrelwick", value);
        return r;
    });
    // page() registers through on(), and a later registration for the same path replaces an
    // earlier one, so FakeHubGame's own "auth/logout_proc" takes effect only when it is created
    // after serve_pages.
    page("auth/logout_proc", heading("Signed out"));
    page("", heading("Hub home"));
    page("home", heading("Hub home"));
    page("game", heading("Game page"));
}

void FakeHubServer::page(const std::string& path, const std::string& html, const std::string& redirect) {
    // html and redirect are captured by value; a non-empty redirect is sent in place of the page.
    on(path, [html, redirect](const HubExchange&) {
        return redirect.empty() ? html_page(html) : HubReply::redirect(redirect);
    });
}


// ---- The game's endpoints ----

struct FakeHubGame::State {
    mutable std::mutex mutex;
    // By default the device is reported as not registered.
    std::string registered = "{\"error_code\":0,\"is_registered\":false}";
    std::string userId = "H-1062";
    bool retryRequired = false;
    std::map<std::string, std::string> images;
    int hashRefusals = 0;
};

namespace {

std::string LoginOf(const HubExchange& request) {
    auto it = request.cookies.find(FakeHubGame::kLoginCookie);
    return it == request.cookies.end() ? "" : it->second;
}

// A text member of the request's JSON body ("" when missing).
std::string BodyText(const std::string& body, const char* key) {
    // A body that is not JSON, lacks the key, or holds a non-string there gives "".
    json_t* json = json_loads(body.c_str(), 0, nullptr);
    const char* text = json_string_value(json_object_get(json, key));
    std::string out = text != nullptr ? text : "";
    json_decref(json);
    return out;
}

std::string JsonText(const std::string& text) {
    json_t* s = json_stringn(text.data(), text.size());
    // JSON_ENCODE_ANY allows a bare string to be dumped, which gives the quoted, escaped text; a
    // failed dump falls back to an empty JSON string.
    char* out = json_dumps(s, JSON_ENCODE_ANY);
    std::string r = out != nullptr ? out : "\"\"";
    std::free(out);
    json_decref(s);
    return r;
}

}  // namespace

// Each handler captures the shared State rather than this, so the state stays alive as long as the
// hub keeps the handlers, even after the FakeHubGame is gone.
FakeHubGame::FakeHubGame(FakeHubServer& hub) : state_(std::make_shared<State>()) {
    std::shared_ptr<State> st = state_;
    hub.on("device/registered", [st](const HubExchange&) {
        std::lock_guard<std::mutex> lock(st->mutex);
        return HubReply::json(st->registered);
    });
    hub.on("user/me", [st](const HubExchange&) {
        std::lock_guard<std::mutex> lock(st->mutex);
        return HubReply::json("{\"error_code\":0,\"id\":" + JsonText(st->userId) + "}");
    });
    hub.on("savedata/download", [st](const HubExchange& request) {
        std::lock_guard<std::mutex> lock(st->mutex);
        // Images are keyed by the login cookie's value; a request without that cookie uses the ""
        // key.
        auto it = st->images.find(LoginOf(request));
        if (it != st->images.end()) return HubReply::json("{\"error_code\":0,\"data\":" + JsonText(it->second) + "}");
        // A stored image is returned even when retry is required; the retry flag applies only when
        // there is no image.
        if (st->retryRequired) return HubReply::json("{\"error_code\":0,\"retry_required\":true}");
        return HubReply::json("{\"error_code\":0}");
    });
    hub.on("savedata/upload", [st](const HubExchange& request) {
        const std::string data = BodyText(request.body, "data");
        const std::string hash = BodyText(request.body, "hash");
        // Decoding happens before the lock is taken. A refusal is counted when the data is not
        // Base64, is empty, or its MD5 differs from the hash that was sent.
        const std::optional<std::string> bytes = OpenSslBase64Decode(data);
        std::lock_guard<std::mutex> lock(st->mutex);
        if (!bytes || data.empty() || OpenSslMd5Hex(*bytes) != hash) {
            ++st->hashRefusals;
            return HubReply::json("{\"error_code\":0,\"result_code\":\"hash_mismatch\"}");
        }
        st->images[LoginOf(request)] = data;
        return HubReply::json("{\"error_code\":0}");
    });
    hub.on("savedata/delete", [st](const HubExchange& request) {
        std::lock_guard<std::mutex> lock(st->mutex);
        st->images.erase(LoginOf(request));
        return HubReply::json("{\"error_code\":0}");
    });
    // Replaces any hub page registered for this path with a script that sends the client to the
    // logout command.
    hub.on("auth/logout_proc", [](const HubExchange&) {
        HubReply r;
        r.body = "<html><body><script>location.href = \"nrvhub://logout?result=ok\";</script></body></html>";
        r.headers = {{"Content-Type", "text/html"}};
        return r;
    });
}

void FakeHubGame::set_registered_reply(const std::string& json) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->registered = json;
}

void FakeHubGame::set_user_id(const std::string& id) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->userId = id;
}

void FakeHubGame::set_retry_required(bool on) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->retryRequired = on;
}

std::optional<std::string> FakeHubGame::image(const std::string& login) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->images.find(login);
    if (it == state_->images.end()) return std::nullopt;
    return it->second;
}

void FakeHubGame::put_image(const std::string& base64, const std::string& login) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->images[login] = base64;
}

int FakeHubGame::hash_refusals() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->hashRefusals;
}

std::optional<std::string> OpenSslBase64Decode(const std::string& text) {
    // Empty text passes this check and decodes to an empty string.
    if (text.size() % 4 != 0) return std::nullopt;
    // One spare byte beyond 3 bytes per 4 characters; the exact length is set below.
    std::string out(text.size() / 4 * 3 + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    size_t length = static_cast<size_t>(n);
    // The block decoder counts the pads as zero bytes.
    if (!text.empty() && text.back() == '=') --length;
    // For example, "QQ==" decodes to 3 bytes, and the two pads trim it to 1.
    if (text.size() > 1 && text[text.size() - 2] == '=') --length;
    out.resize(length);
    return out;
}

std::string OpenSslBase64Encode(const std::string& bytes) {
    // Room for 4 characters per 3 bytes, rounded up, plus the terminating zero that
    // EVP_EncodeBlock writes; the resize drops it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string OpenSslMd5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // MD5 gives 16 bytes, so the result is 32 lower-case hex characters.
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_md5(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

}  // namespace testsupport
