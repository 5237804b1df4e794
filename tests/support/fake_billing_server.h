// A fake billing log server on 127.0.0.1, over HTTPS with a certificate of its own test authority
// (or plain HTTP). It records every body POSTed to "/common/billing/log.nrv" and answers
// {"result": n} with the result set by the test (0 by default); it can also stall past the
// client's time-out, answer garbage or drop the connection.
#pragma once
#include <jansson.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/http_server.h"
#include "support/https_endpoint.h"

namespace testsupport {

class FakeBillingServer {
public:
    static constexpr const char* kLogPath = "/common/billing/log.nrv";

    enum class Mode { kResult, kStall, kGarbage, kDrop };

    explicit FakeBillingServer(bool tls = true);
    ~FakeBillingServer();

    // "127.0.0.1:<port>": the value of a billing host setting.
    std::string host_port() const;
    std::string ca_file() const;

    // The answer from now on: {"result": result}, a stall of stall_ms, garbage, or a dropped line.
    void answer_result(int result);
    void answer(Mode mode, int stall_ms = 3000);

    std::vector<HttpExchange> requests() const;
    size_t request_count() const;
    // The body of request i as JSON (new reference; null when it is not JSON).
    json_t* body(size_t i) const;
    // The "pid" of every request's body, in order ("<none>" where missing).
    std::vector<std::string> pids() const;
    void reset();

private:
    HttpReply respond(const HttpExchange& exchange);

    std::unique_ptr<HttpsEndpoint> endpoint_;
    mutable std::mutex mutex_;
    std::vector<HttpExchange> requests_;
    Mode mode_ = Mode::kResult;
    int result_ = 0;
    int stall_ms_ = 3000;
};

}  // namespace testsupport
