/*
 * Implements the fake promotion server. The HttpsEndpoint calls answer for each exchange. answer
 * records the request and copies the path's handler, failure, image and page out under mutex_,
 * then picks the reply without holding the lock. The setters and reset take the same mutex, so a
 * test may change them while requests arrive. Request parses the recorded body and Cookie header
 * again on each call.
 */
#include "support/fake_promo_server.h"

#include <cstdlib>

namespace testsupport {

std::string FakePromoServer::Request::field(const char* key) const {
    json_t* body = json();
    const json_t* v = json_object_get(body, key);
    std::string out = "<none>";
    if (v != nullptr) {
        char* dumped = json_dumps(v, JSON_COMPACT | JSON_ENCODE_ANY);
        out = dumped ? dumped : "?";
        std::free(dumped);
    }
    json_decref(body);
    return out;
}

FakePromoServer::FakePromoServer(bool tls)
    : endpoint_(std::make_unique<HttpsEndpoint>([this](const HttpExchange& exchange) { return answer(exchange); }, tls)) {}

// The endpoint is declared first, so by default it would be destroyed last; resetting it here
// stops its calls into answer before the maps and mutex go away.
FakePromoServer::~FakePromoServer() { endpoint_.reset(); }

std::string FakePromoServer::host_port() const { return endpoint_->host_port(); }
std::string FakePromoServer::url(const std::string& path) const { return endpoint_->url(path); }
std::string FakePromoServer::ca_file() const { return endpoint_->ca_file(); }

void FakePromoServer::set_handler(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[path] = std::move(handler);
}

void FakePromoServer::set_image(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    images_[path] = bytes;
}

void FakePromoServer::set_failure(const std::string& path, Failure failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_[path] = failure;
}

std::vector<FakePromoServer::Request> FakePromoServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// Filters a copy taken under the lock, matching the whole path.
std::vector<FakePromoServer::Request> FakePromoServer::requests_of(const std::string& path) const {
    std::vector<Request> out;
    for (const Request& r : requests())
        if (r.exchange.path() == path) out.push_back(r);
    return out;
}

void FakePromoServer::set_page(const std::string& path, const std::string& html) {
    std::lock_guard<std::mutex> lock(mutex_);
    pages_[path] = html;
}

// Splits on ';' and drops leading spaces; the first pair whose name matches wins, and pairs
// without '=' are skipped. For "a=1; b=2" and name "b", this gives "2".
std::string FakePromoServer::Request::cookie(const std::string& name) const {
    const std::string header = exchange.header("Cookie");
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(at, end - at);
        while (!pair.empty() && pair[0] == ' ') pair.erase(0, 1);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
        at = end + 1;
    }
    return "<none>";
}

size_t FakePromoServer::request_count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

// The endpoint is left alone, so the port and certificate stay valid.
void FakePromoServer::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
    handlers_.clear();
    images_.clear();
    pages_.clear();
    failures_.clear();
}

HttpReply FakePromoServer::Json(const std::string& text, int status) {
    HttpReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = text;
    return reply;
}

HttpReply FakePromoServer::answer(const HttpExchange& exchange) {
    Request request;
    request.exchange = exchange;
    const std::string path = exchange.path();
    Handler handler;
    Failure failure = Failure::kNone;
    std::string image;
    bool has_image = false;
    std::string page;
    bool has_page = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before any failure is applied, so stalled and dropped requests are counted too.
        requests_.push_back(request);
        if (auto it = handlers_.find(path); it != handlers_.end()) handler = it->second;
        if (auto it = failures_.find(path); it != failures_.end()) failure = it->second;
        if (auto it = images_.find(path); it != images_.end()) {
            image = it->second;
            has_image = true;
        }
        if (auto it = pages_.find(path); it != pages_.end()) {
            page = it->second;
            has_page = true;
        }
    }
    HttpReply reply;
    // A failure overrides the handler, the default answers, pages and images.
    switch (failure) {
    case Failure::kNone: break;
    case Failure::kStatus500: return Json("{\"error\":500}", 500);
    case Failure::kGarbage: return Json("<html>not json");
    case Failure::kStall: reply.delay_ms = 60000; return reply;
    case Failure::kClose: reply.drop = true; return reply;
    }
    // Defaults apply only to the four known paths without a handler. Pages answer any method,
    // while images answer GET only, so a POST to an image path gets 404.
    if (handler) return handler(request);
    if (path == kInit || path == kBadge || path == kReviewLog) return Json("{\"error\":0}");
    if (path == kReview) return Json("{\"error\":0,\"show\":0}");
    if (has_page) {
        reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        reply.body = page;
        return reply;
    }
    if (exchange.method == "GET" && has_image) {
        reply.headers = {{"Content-Type", "image/png"}};
        reply.body = image;
        return reply;
    }
    reply.status = 404;
    reply.body = "not found";
    return reply;
}

}  // namespace testsupport
