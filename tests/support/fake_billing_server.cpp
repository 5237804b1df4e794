/*
 * Records POSTs to the billing log path behind an HttpsEndpoint and answers them in the mode a
 * test chose. The endpoint calls respond from its own thread while the test calls the setters and
 * readers from its thread, so every access to mode_, result_, stall_ms_ and requests_ takes
 * mutex_. Only POSTs to kLogPath are recorded; any other request gets 404.
 */
#include "support/fake_billing_server.h"

namespace testsupport {

FakeBillingServer::FakeBillingServer(bool tls)
    : endpoint_(std::make_unique<HttpsEndpoint>([this](const HttpExchange& exchange) { return respond(exchange); }, tls)) {}

// Resetting the endpoint first stops its server, so respond cannot run against members that are
// being destroyed.
FakeBillingServer::~FakeBillingServer() { endpoint_.reset(); }

std::string FakeBillingServer::host_port() const { return endpoint_->host_port(); }
std::string FakeBillingServer::ca_file() const { return endpoint_->ca_file(); }

void FakeBillingServer::answer_result(int result) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::kResult;
    result_ = result;
}

void FakeBillingServer::answer(Mode mode, int stall_ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = mode;
    stall_ms_ = stall_ms;
}

std::vector<HttpExchange> FakeBillingServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t FakeBillingServer::request_count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

// Copies the requests under the lock, then parses outside it; the caller owns the returned
// reference and must json_decref it.
json_t* FakeBillingServer::body(size_t i) const {
    const auto all = requests();
    if (i >= all.size()) return nullptr;
    return json_loadb(all[i].body.data(), all[i].body.size(), 0, nullptr);
}

std::vector<std::string> FakeBillingServer::pids() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < request_count(); ++i) {
        json_t* b = body(i);
        const json_t* pid = json_object_get(b, "pid");
        out.push_back(json_is_string(pid) ? json_string_value(pid) : "<none>");
        json_decref(b);
    }
    return out;
}

// stall_ms_ keeps its value; only the mode, the result and the recorded requests go back to their
// start.
void FakeBillingServer::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
    mode_ = Mode::kResult;
    result_ = 0;
}

HttpReply FakeBillingServer::respond(const HttpExchange& exchange) {
    std::lock_guard<std::mutex> lock(mutex_);
    HttpReply reply;
    if (exchange.method != "POST" || exchange.path() != kLogPath) {
        reply.status = 404;
        return reply;
    }
    requests_.push_back(exchange);
    reply.headers = {{"Content-Type", "application/json"}};
    switch (mode_) {
    case Mode::kResult: reply.body = "{\"result\": " + std::to_string(result_) + "}"; break;
    case Mode::kStall:
        reply.delay_ms = stall_ms_;
        reply.body = "{\"result\": 0}";
        break;
    case Mode::kGarbage: reply.body = "\x01\xff<html>result 0"; break;
    case Mode::kDrop: reply.drop = true; break;
    }
    return reply;
}

}  // namespace testsupport
