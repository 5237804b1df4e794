/*
 * Implements the fake push server. answer records each request and notes whether its
 * NRV_DATA_VERIFY header equals the SHA-1 hex of the body. It then uses a path handler if one is
 * set, or else the built-in answers. The agreement state is written by set_agreement and the set
 * path and read by the get path and agreement_flags, all under mutex_. Bit 1 of flags_ is ad_push
 * and bit 2 is night_push.
 */
#include "support/fake_push_server.h"

#include <cstdlib>

#include "host/host_digest.h"

namespace testsupport {

FakePushServer::FakePushServer(bool tls)
    : endpoint_(std::make_unique<HttpsEndpoint>([this](const HttpExchange& exchange) { return answer(exchange); }, tls)) {}

// endpoint_ is destroyed last by default; resetting it first stops calls into answer before the
// state it uses is destroyed.
FakePushServer::~FakePushServer() { endpoint_.reset(); }

std::string FakePushServer::host_port() const { return endpoint_->host_port(); }
std::string FakePushServer::ca_file() const { return endpoint_->ca_file(); }

void FakePushServer::set_path_handler(const std::string& path, PathHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[path] = std::move(handler);
}

void FakePushServer::set_agreement(bool agreed, int flags) {
    std::lock_guard<std::mutex> lock(mutex_);
    agreed_ = agreed;
    flags_ = flags;
}

int FakePushServer::agreement_flags() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return flags_;
}

std::vector<FakePushServer::Request> FakePushServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t FakePushServer::request_count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

// Also returns the agreement to not agreed with flags 0.
void FakePushServer::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
    handlers_.clear();
    agreed_ = false;
    flags_ = 0;
}

std::vector<FakePushServer::Request> FakePushServer::requests_of(const std::string& path) const {
    std::vector<Request> out;
    for (const Request& r : requests())
        if (r.exchange.path() == path) out.push_back(r);
    return out;
}

std::string FakePushServer::Sha1Hex(const std::string& text) { return host::sha1_hex(text); }

HttpReply FakePushServer::Json(const std::string& text, int status) {
    HttpReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = text;
    return reply;
}

HttpReply FakePushServer::answer(const HttpExchange& exchange) {
    Request request;
    request.exchange = exchange;
    // Checked for every request, whatever its path, as an exact string comparison.
    request.digest_ok = exchange.header("NRV_DATA_VERIFY") == Sha1Hex(exchange.body);
    PathHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
        auto it = handlers_.find(exchange.path());
        if (it != handlers_.end()) handler = it->second;
    }
    // The handler is called outside the lock and takes precedence over the method check, so it
    // also receives GETs.
    if (handler) return handler(request);
    const std::string path = exchange.path();
    if (exchange.method != "POST") return Json("{\"errno\":405}", 405);
    if (path == kTokenReg || path == kTokenUnreg || path == kConfirm)
        return request.digest_ok ? Json("{\"errno\":0}") : Json("{\"errno\":403}", 403);
    if (path == kAgreeSet) {
        json_t* body = request.json();
        const json_t* ad = json_object_get(body, "ad_push");
        const json_t* night = json_object_get(body, "night_push");
        // Both fields must be JSON integers; a body that is not JSON fails here with 400 and
        // leaves the agreement unchanged.
        const bool ok = json_is_integer(ad) && json_is_integer(night);
        if (ok) {
            std::lock_guard<std::mutex> lock(mutex_);
            agreed_ = true;
            // Any nonzero value sets its bit: ad_push 0 and night_push 5 give flags 2.
            flags_ = (json_integer_value(ad) ? 1 : 0) | (json_integer_value(night) ? 2 : 0);
        }
        json_decref(body);
        return ok ? Json("{\"errno\":0}") : Json("{\"errno\":400}", 400);
    }
    if (path == kAgreeGet) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!agreed_) return Json("{\"errno\":0,\"agreement\":false}");
        // For flags 3 this answers ad_push 1 and night_push 1; the lock is held while the text is
        // built.
        return Json(std::string("{\"errno\":0,\"agreement\":true,\"ad_push\":") + ((flags_ & 1) ? "1" : "0") +
                    ",\"night_push\":" + ((flags_ & 2) ? "1" : "0") + "}");
    }
    return Json("{\"errno\":404}", 404);
}

}  // namespace testsupport
