/*
 * Checks the synchronous and asynchronous HTTP senders against a local fake HTTPS server. Trust
 * comes from a test CA whose certificate SetUp writes to a temp file and names in the CA-file
 * setting. Host settings, HTTP and run-loop state are reset before and after each test so nothing
 * carries over. Servers issued by that CA answer. A server from another CA fails the TLS
 * handshake: the call returns nullopt with a TLS error and a zero status, and the server never
 * sees a request. Asynchronous completions run either on a worker thread or on the thread pumping
 * the host loop.
 */
#include "account/NRVNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "account/NRVAESHelpers.h"
#include "host/host_http.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpExchange;
using testsupport::HttpReply;

class Requests : public ::testing::Test {
protected:
    // The resets must come before the CA setting is written, since settings_reset would clear it.
    void SetUp() override {
        host::settings_reset();
        host::http_reset();
        host::loop_reset();
        dir_.write("ca.pem", ca_.certificate_pem());
        ASSERT_TRUE(host::settings_set(host::kSettingCaFile, dir_.file("ca.pem")));
    }
    void TearDown() override {
        host::settings_reset();
        host::http_reset();
        host::loop_reset();
    }

    testsupport::TestCa ca_;
    testsupport::TempDir dir_;
    // Every request gets status 201 and a body naming its path, so each reply can be matched to
    // the request that produced it.
    static HttpReply Echo(const HttpExchange& r) { return HttpReply{.status = 201, .body = "got " + r.path()}; }
};

TEST_F(Requests, SynchronousSendsGiveBodyResponseOrError) {
    FakeHttpServer trusted(Echo, ca_.issue_server());
    NRVURLResponse response;
    NRVError error;
    EXPECT_EQ(NRVNetwork::sendSynchronousRequest({.url = trusted.url("/a")}, &response, &error), std::optional<std::string>("got /a"));
    EXPECT_EQ(response.statusCode, 201);
    // Null response and error pointers are accepted here.
    EXPECT_EQ(NSURLSessionSynchronous::synchronousDataTaskWithURL(trusted.url("/b"), nullptr, nullptr),
              std::optional<std::string>("got /b"));

    // A connection object sends only once. A second send throws NRVException with the reason shown
    // below.
    NRVSecuredURLConnection connection;
    const host::HttpRequest request{.url = trusted.url("/c")};
    EXPECT_EQ(connection.sendSynchronousRequest(&request, &response, &error), std::optional<std::string>("got /c"));
    // One connection, one request.
    try {
        connection.sendSynchronousRequest(&request, &response, &error);
        ADD_FAILURE() << "a second send was taken";
    } catch (const NRVException& e) {
        EXPECT_EQ(e.reason(), "This method may only be called once");
    }
    try {
        NRVSecuredURLConnection::sendSynchronousRequestWith(nullptr, nullptr, nullptr);
        ADD_FAILURE() << "a missing request was taken";
    } catch (const NRVException& e) {
        EXPECT_EQ(e.reason(), "Invalid parameter not satisfying: request");
    }
}

TEST_F(Requests, UntrustedServerGivesNothingWithAnError) {
    testsupport::TestCa stranger("Stranger");
    FakeHttpServer untrusted(Echo, stranger.issue_server());
    const host::HttpRequest request{.url = untrusted.url("/x")};
    // Response and error start with other values so the test can see the failed call overwrite
    // both.
    NRVURLResponse response{.statusCode = 99};
    NRVError error{.code = host::HTTP_OK};
    EXPECT_EQ(NRVSecuredURLConnection::sendSynchronousRequestWith(&request, &response, &error), std::nullopt);
    EXPECT_EQ(error.code, host::HTTP_ERR_TLS);
    EXPECT_EQ(response.statusCode, 0);
    error = NRVError{.code = host::HTTP_OK};
    EXPECT_EQ(NRVNetwork::sendSynchronousRequest(request, nullptr, &error), std::nullopt);
    EXPECT_EQ(error.code, host::HTTP_ERR_TLS);
    // Zero requests shows the handshake failed before any HTTP request reached the server.
    EXPECT_EQ(untrusted.request_count(), 0u);
}

TEST_F(Requests, AsynchronousSendsCompleteOnAWorkerOrTheMainLoop) {
    FakeHttpServer trusted(Echo, ca_.issue_server());
    const std::thread::id main = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::pair<std::string, bool>> done;  // body, on the main thread
    // The name argument is ignored; each reply's body already names its request.
    auto record = [&](const char*) {
        return [&](const std::optional<NRVURLResponse>&, const std::optional<std::string>& data, const std::optional<NRVError>&) {
            std::lock_guard<std::mutex> lock(mutex);
            done.emplace_back(data.value_or("<none>"), std::this_thread::get_id() == main);
        };
    };
    NRVNetwork::sendAsynchronousRequest({.url = trusted.url("/1")}, record("1"));
    NRVNetwork::sendAsynchronousRequestOnMainThread({.url = trusted.url("/2")}, record("2"));
    NRVSecuredURLConnection::sendAsynchronousRequest({.url = trusted.url("/3")}, record("3"));
    NRVSecuredURLConnection::sendAsynchronousRequestOnMainThread({.url = trusted.url("/4")}, record("4"));
    // The 20-second limit keeps a lost completion from hanging the test. run_once pumps the main
    // loop, without which the main-thread completions would never run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        host::run_once(0.01);
        // The lock is taken on each pass because worker-thread completions append to done
        // concurrently.
        std::lock_guard<std::mutex> lock(mutex);
        if (done.size() >= 4) break;
        if (std::chrono::steady_clock::now() > end) break;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Completion order is not fixed, so the pairs are sorted by body before comparing.
    std::sort(done.begin(), done.end());
    const std::vector<std::pair<std::string, bool>> want = {{"got /1", false}, {"got /2", true}, {"got /3", false}, {"got /4", true}};
    EXPECT_EQ(done, want);
}

}  // namespace
