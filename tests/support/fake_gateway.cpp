/*
 * Plays the account gateway. answer receives each exchange from the HttpsEndpoint thread,
 * deciphers the body and checks it, records it, and then builds an enciphered reply, altered as
 * the current Misbehaviour asks. The setters, the readers and answer share handler_,
 * api_handlers_, misbehaviour_, reply_timestamp_, pages_ and requests_ under mutex_. The cipher
 * key is derived from a timestamp on both sides, and the authkey header carries the MD5 of the
 * plain text.
 */
#include "support/fake_gateway.h"

#include <jansson.h>
#include <openssl/evp.h>

#include <cctype>

#include "host/host_digest.h"

namespace testsupport {
namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The key is the first 16 hex characters of the timestamp's MD5, which gives the 16 bytes AES-128
// needs.
std::string key_of(const std::string& timestamp) { return FakeGateway::Md5Hex(timestamp).substr(0, 16); }

}  // namespace

std::string FakeGateway::Md5Hex(const std::string& text) { return host::md5_hex(text); }

std::string FakeGateway::Encipher(const std::string& plain, const std::string& timestamp) {
    const std::string key = key_of(timestamp);
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv);
    // CBC padding adds at most one block, so 16 spare bytes are enough before the text is trimmed
    // to n + m.
    std::string sealed(plain.size() + 16, '\0');
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(sealed.data()), &n,
                      reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(sealed.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    sealed.resize(static_cast<size_t>(n + m));
    // Base64 writes 4 characters for each 3 bytes, rounded up, plus a terminating zero that the
    // resize drops. For example, 32 cipher bytes give 44 characters.
    std::string text(4 * ((sealed.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(sealed.data()), static_cast<int>(sealed.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::optional<std::string> FakeGateway::Decipher(const std::string& base64, const std::string& timestamp) {
    if (base64.empty() || base64.size() % 4 != 0) return std::nullopt;
    std::string sealed(base64.size() / 4 * 3, '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(sealed.data()),
                                        reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
    if (decoded < 0) return std::nullopt;
    size_t size = static_cast<size_t>(decoded);
    // EVP_DecodeBlock returns whole 3-byte groups, so each trailing '=' takes off one byte. For
    // example, 44 characters ending in one '=' decode to 33 bytes, trimmed to 32.
    for (size_t i = base64.size(); i > 0 && base64[i - 1] == '='; --i) --size;  // EVP counts the padding
    sealed.resize(size);
    const std::string key = key_of(timestamp);
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv);
    std::string plain(sealed.size() + 16, '\0');
    int n = 0, m = 0;
    // Padding that does not check out makes the final step fail, and that returns nullopt rather
    // than the text.
    const bool ok = EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n,
                                      reinterpret_cast<const unsigned char*>(sealed.data()), static_cast<int>(sealed.size())) == 1 &&
                    EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &m) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    plain.resize(static_cast<size_t>(n + m));
    return plain;
}

FakeGateway::FakeGateway(bool tls)
    : endpoint_(std::make_unique<HttpsEndpoint>([this](const HttpExchange& exchange) { return answer(exchange); }, tls)) {}

FakeGateway::~FakeGateway() { endpoint_.reset(); }  // stops the server before the state it reads goes

std::string FakeGateway::host_port() const { return endpoint_->host_port(); }
std::string FakeGateway::ca_file() const { return endpoint_->ca_file(); }

void FakeGateway::set_handler(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}
void FakeGateway::set_misbehaviour(Misbehaviour m) {
    std::lock_guard<std::mutex> lock(mutex_);
    misbehaviour_ = m;
}
void FakeGateway::set_reply_timestamp(const std::string& timestamp) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_timestamp_ = timestamp;
}
void FakeGateway::serve_page(const std::string& path, const std::string& html) {
    std::lock_guard<std::mutex> lock(mutex_);
    pages_[path] = html;
}

std::vector<FakeGateway::Request> FakeGateway::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void FakeGateway::set_api_handler(const std::string& api, ApiHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    api_handlers_[api] = std::move(handler);
}

std::vector<FakeGateway::Request> FakeGateway::requests_of(const std::string& api) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Request> out;
    for (const Request& r : requests_)
        if (r.api == api) out.push_back(r);
    return out;
}

HttpReply FakeGateway::answer(const HttpExchange& exchange) {
    std::unique_lock<std::mutex> lock(mutex_);
    // GET is answered only from the pages given to serve_page, and such requests are not recorded.
    if (exchange.method == "GET") {
        auto page = pages_.find(exchange.path());
        if (page == pages_.end()) return HttpReply{.status = 404, .body = "no such page"};
        return HttpReply{.headers = {{"Content-Type", "text/html; charset=utf-8"}}, .body = page->second};
    }
    Request request;
    request.exchange = exchange;
    request.timestamp = exchange.header("REQ-TIMESTAMP");
    const std::optional<std::string> json = Decipher(exchange.body, request.timestamp);
    request.json = json.value_or("");
    // The authkey header must equal the MD5 hex of the deciphered text exactly, case included.
    request.authkey_ok = json.has_value() && Md5Hex(*json) == exchange.header("REQ-AUTHKEY");
    // A request that neither deciphers nor parses is still recorded, with an empty api.
    if (json_t* parsed = json_loadb(request.json.data(), request.json.size(), 0, nullptr)) {
        const char* api = json_string_value(json_object_get(parsed, "api"));
        request.api = api ? api : "";
        json_decref(parsed);
    }
    requests_.push_back(request);
    // Handlers and settings are copied under the lock and used after it is released, so a handler
    // may call the gateway's setters without deadlock.
    const Handler handler = handler_;
    const auto api_handler = api_handlers_.find(request.api);
    const ApiHandler for_api = api_handler == api_handlers_.end() ? ApiHandler() : api_handler->second;
    const Misbehaviour m = misbehaviour_;
    const std::string timestamp = reply_timestamp_.empty() ? request.timestamp : reply_timestamp_;
    lock.unlock();

    // This check comes after recording, so a request with a bad authkey is kept in requests_ but
    // answered with 400 and a plain body.
    if (!request.authkey_ok) return HttpReply{.status = 400, .body = "bad request"};
    std::string plain = for_api ? for_api(request.json) : "";
    // An empty answer from an api handler falls through to the general handler; with neither set,
    // the reply is the success JSON.
    if (plain.empty()) plain = handler ? handler(request.api, request.json) : R"({"errno":0,"error":"success"})";
    if (m == Misbehaviour::NotJson) plain = "<html>not json</html>";
    HttpReply reply;
    // The timestamp header comes first and the digest last; the erase, pop_back and back() cases
    // below depend on that order.
    reply.headers = {{"req-timestamp", timestamp}, {"req-authkey", Md5Hex(plain)}};
    reply.body = Encipher(plain, timestamp);
    switch (m) {
    case Misbehaviour::None:
    case Misbehaviour::NotJson: break;
    case Misbehaviour::NotFound: reply.status = 404; break;
    case Misbehaviour::ServerError: reply.status = 500; break;
    case Misbehaviour::NoTimestamp: reply.headers.erase(reply.headers.begin()); break;
    case Misbehaviour::NoAuthKey: reply.headers.pop_back(); break;
    case Misbehaviour::MixedCaseHeaders: reply.headers = {{"rEq-TiMeStAmP", timestamp}, {"REQ-AUTHKEY", Md5Hex(plain)}}; break;
    case Misbehaviour::UpperCaseDigest: reply.headers.back().second = upper(Md5Hex(plain)); break;
    case Misbehaviour::WrongDigest: reply.headers.back().second = Md5Hex(plain + " "); break;
    case Misbehaviour::GarbageBody: reply.body = "@@not base64 of anything@@"; break;
    case Misbehaviour::Stall: reply.delay_ms = 7000; break;
    case Misbehaviour::CloseMidBody: reply.cut_body = true; break;
    }
    return reply;
}

void AnswerAsTermsGateway(FakeGateway& gateway) {
    // The agreement URL points back at this gateway, so the client fetches /terms from it by GET.
    const std::string page = "https://" + gateway.host_port() + "/terms";
    gateway.serve_page("/terms",
                       "<html><head><meta charset=\"utf-8\"><title>Terms of play</title></head><body>"
                       "<h1>Terms of play</h1><p>Velmar is a sample game. By playing you agree to keep your save "
                       "files to yourself and to be kind to the town's merchants.</p>"
                       "<p><a style=\"background:#7a5233;color:#fff4dc\" href=\"nrv://activeuser?agreement=1\">I agree</a></p>"
                       "</body></html>");
    gateway.set_handler([page](const std::string& api, const std::string& json) -> std::string {
        if (api == "get_agreement") {
            // A request that carries a "did" member is treated as a known device and is not shown
            // the terms; any other request is asked to agree at the page.
            if (json.find("\"did\"") != std::string::npos) return R"({"errno":0,"agreement":{"show":0,"review_url":"r"}})";
            return R"({"errno":0,"agreement":{"show":1,"url":")" + page + R"("}})";
        }
        // download and get_did both hand out the fixed device id, so the next get_agreement
        // carries a "did" and counts as known.
        if (api == "download" || api == "get_did")
            return std::string(R"({"errno":0,"error":"OK","did":")") + kTermsGatewayDid + R"("})";
        return R"({"errno":0,"error":"OK"})";
    });
}

}  // namespace testsupport
