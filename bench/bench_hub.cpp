// A hub JSON request round trip on loopback through the main run loop: the request object, its
// connection, the HTTP stand-in's worker, the fake server and the report back on the loop.
// Plain HTTP (goal: under 2 ms), and HTTPS on a kept connection.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/host_http.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "hub/QuorSocialRequest.h"
#include "hub/QuorSocialURLGenerator.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace {

// Test delegate that only counts outcomes; the benchmark loop waits until received plus failed
// grows, so each iteration ends on one reply or one failure.
struct Counter : QuorSocialRequestDelegate {
    int received = 0;
    int failed = 0;
    void requestDidReceive(QuorSocialRequest*, const json_t*, const std::string&) override { ++received; }
    void requestDidFail(QuorSocialRequest*, const json_t*, const QuorSocialError&) override { ++failed; }
};

// Host HTTP, run loop and settings are reset first, so state left by another benchmark does not
// leak into this one.
void RoundTrips(benchmark::State& state, bool https) {
    host::http_reset();
    host::loop_reset();
    host::settings_reset();
    testsupport::TestCa ca;
    testsupport::TempDir dir;
    auto handler = [](const testsupport::HttpExchange&) {
        return testsupport::HttpReply{.status = 200, .headers = {{"Content-Type", "application/json"}},
                                      .body = "{\"error_code\":0,\"id\":\"1234\"}"};
    };
    std::unique_ptr<testsupport::FakeHttpServer> server;
    // For HTTPS the test CA's certificate is written to the temp directory and set as the client's
    // CA file, and the server gets a certificate for *.hub.test issued by that same CA.
    if (https) {
        dir.write("ca.pem", ca.certificate_pem());
        host::http_set_ca_file(dir.file("ca.pem"));
        server = std::make_unique<testsupport::FakeHttpServer>(handler, ca.issue_server({"*.hub.test"}));
    } else {
        server = std::make_unique<testsupport::FakeHttpServer>(handler);
    }
    host::settings_set(host::kSettingHubDomain, "hub.test");
    // Requests addressed to api.hub.test are sent to the fake server's loopback port.
    host::http_remap_host("api.hub.test", "127.0.0.1", server->port());
    QuorSocialURLConfiguration::resetSharedInstance();
    // The shared configuration is reset before its protocol is set (1 for HTTPS, 0 for plain), so
    // an earlier run's choice is not carried over.
    QuorSocialURLConfiguration::sharedInstance().setProtocolType(https ? 1 : 0);
    QuorSocialURLGenerator generator;
    generator.setConfiguration(&QuorSocialURLConfiguration::sharedInstance());
    // The path and the params are built once, outside the timed loop; the params are released with
    // json_decref after it.
    const std::string base = generator.generateRequestPath("user/me");
    json_t* params = json_pack("{s:s}", "token", "abc");
    Counter counter;
    for (auto _ : state) {
        const int before = counter.received + counter.failed;
        auto request = QuorSocialRequest::request(base, "user/me", params, nullptr);
        request->setDelegate(&counter);
        // Each timed iteration covers a new request, its connect and the run loop turned in 10 ms
        // slices until the delegate reports.
        request->connect();
        while (counter.received + counter.failed == before) host::run_once(0.01);
    }
    json_decref(params);
    // Failures are reported only after the loop; the timing still ran.
    if (counter.failed) state.SkipWithError("a request failed");
    host::http_reset();
    host::loop_reset();
    host::settings_reset();
}

void BM_HubRequestPlainHttp(benchmark::State& state) { RoundTrips(state, false); }
void BM_HubRequestHttpsKeptConnection(benchmark::State& state) { RoundTrips(state, true); }

}  // namespace

BENCHMARK(BM_HubRequestPlainHttp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HubRequestHttpsKeptConnection)->Unit(benchmark::kMicrosecond);
