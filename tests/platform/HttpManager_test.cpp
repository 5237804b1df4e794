/*
 * Drives HttpManager against a FakeHttpServer on the loopback address. Host name lookups, the
 * network kind and the OS version all come from host fakes, which SetUp and TearDown reset. Open
 * builds a manager for a server path and Start begins the request. Every completion goes through
 * Record, which appends the result code and the reporting handle to the fixture's Results, so
 * tests read the order and number of reports from those vectors. Reports arrive only while the run
 * loop turns, as it does inside Wait and WaitClockStill; the second keeps the virtual clock still
 * so that pending time-outs stay unfired.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_net.h"
#include "host/host_runloop.h"
#include "platform/HttpManager.h"
#include "support/engine_reset.h"
#include "support/http_server.h"

namespace http_manager_test {

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpExchange;
using testsupport::HttpReply;
using testsupport::RunUntil;

struct Results {
    std::vector<int32_t> results;
    std::vector<int64_t> handles;
};
// Passed to connecting as the completion callback. param is the Results given alongside it, and fd
// is the handle of the reporting manager.
void Record(int64_t fd, int32_t result, void* param) {
    auto* r = static_cast<Results*>(param);
    r->results.push_back(result);
    r->handles.push_back(fd);
}

class Http : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        host::http_reset();
    }
    void TearDown() override {
        manager.reset();
        host::http_reset();
        testsupport::ResetEngine();
    }

    // A manager for a path of the fake server.
    void Open(FakeHttpServer& server, const std::string& path) {
        manager.reset(HttpManager::initWithURL(server.url(path).c_str()));
        ASSERT_NE(manager, nullptr);
    }
    void Start() {
        // Seeded with 9 so that the check proves connecting wrote 0 rather than leaving the value
        // alone.
        int64_t error = 9;
        manager->connecting(nullptr, Record, &results, &error);
        ASSERT_EQ(error, 0);
    }
    // True once at least n results have been recorded. The count is cumulative across the requests
    // of one test, so a second request waits for 2.
    bool Wait(size_t n) { return RunUntil([&] { return results.results.size() >= n; }); }
    // Runs the loop with the virtual clock standing still until n results came.
    bool WaitClockStill(size_t n) {
        // The deadline is in wall-clock time, and only timers already due at the current virtual
        // time run, so a request's time-out never fires while waiting here.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (results.results.size() < n) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            host::run_virtual_until(host::clock_now_us());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::unique_ptr<HttpManager> manager;
    Results results;
};

TEST_F(Http, UrlsWithoutASchemeGetHttpInFront) {
    // Each host must resolve, or initWithURL gives no manager. 'http' is mapped because the
    // last-but-one case yields a URL whose host is 'http'.
    host::resolve_remap("shop.test", "127.0.0.1");
    host::resolve_remap("http", "127.0.0.1");
    struct Case {
        const char* given;
        const char* url;
    } cases[] = {
        {"shop.test/api/item?id=3", "http://shop.test/api/item?id=3"},
        {"https://shop.test/x", "https://shop.test/x"},
        {"http://shop.test", "http://shop.test"},
        {"http://", "http://http://"},  // shorter than "https://": the prefix goes on again
        {"shop.test", "http://shop.test"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<HttpManager> m(HttpManager::initWithURL(c.given));
        ASSERT_NE(m, nullptr) << c.given;
        EXPECT_EQ(m->url(), c.url);
        // A new manager starts PREPARED with a 30-second time-out and the GET method.
        EXPECT_EQ(m->managerState(), HTTP_STATE_PREPARED);
        int64_t error = 9;
        EXPECT_DOUBLE_EQ(m->getTimeoutInterval(&error), 30.0);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(m->getRequestMethod(&error), "GET");
    }
}

TEST_F(Http, UnreachableHostsGetNoManager) {
    // An empty mapping makes the name unresolvable.
    host::resolve_remap("gone.test", "");
    EXPECT_EQ(HttpManager::initWithURL("gone.test/x"), nullptr);
    EXPECT_EQ(HttpManager::initWithURL(nullptr), nullptr);
    host::device_profile_mut().network_kind = 1;  // no network
    EXPECT_EQ(HttpManager::initWithURL("127.0.0.1/x"), nullptr);
    // hostAvailable follows the network kind: 0 with kind 1, 1 with kind 2.
    EXPECT_EQ(HttpManager::hostAvailable("127.0.0.1"), 0);
    host::device_profile_mut().network_kind = 2;
    EXPECT_EQ(HttpManager::hostAvailable("127.0.0.1"), 1);

    sockaddr_in address{};
    // Only a full four-part dotted address converts, filling an IPv4 sockaddr_in; a three-part,
    // empty or null string gives 0.
    EXPECT_EQ(HttpManager::addressFromString("10.1.2.3", &address), 1);
    EXPECT_EQ(address.sin_family, AF_INET);
    EXPECT_EQ(address.sin_addr.s_addr, inet_addr("10.1.2.3"));
    EXPECT_EQ(HttpManager::addressFromString("", &address), 0);
    EXPECT_EQ(HttpManager::addressFromString("10.1.2", &address), 0);
    EXPECT_EQ(HttpManager::addressFromString(nullptr, &address), 0);
    // A numeric address comes back as given, and an unresolvable name as an empty string.
    EXPECT_EQ(HttpManager::getIPAddressForHost("127.0.0.7"), "127.0.0.7");
    EXPECT_EQ(HttpManager::getIPAddressForHost("gone.test"), "");
}

TEST_F(Http, AGetRunsThroughTheStatesAndKeepsTheAnswer) {
    FakeHttpServer server([](const HttpExchange& r) {
        HttpReply reply;
        reply.status = 404;
        reply.headers = {{"X-Answer", "42"}};
        reply.body = "missing " + r.target;
        return reply;
    });
    Open(server, "/page?q=1");
    int64_t error = 9;
    // Before any response, a header query gives null with error -1. After the answer, an absent
    // header gives null with error 0.
    EXPECT_EQ(manager->getHeaderField("X-Answer", &error), nullptr);
    EXPECT_EQ(error, -1);
    Start();
    EXPECT_EQ(manager->managerState(), HTTP_STATE_CONNECTING);
    EXPECT_TRUE(results.results.empty());  // never inside the call
    ASSERT_TRUE(Wait(1));
    EXPECT_EQ(results.results, std::vector<int32_t>{0});
    // The handle passed to the callback is the manager's own address.
    EXPECT_EQ(results.handles[0], reinterpret_cast<int64_t>(manager.get()));
    EXPECT_EQ(manager->managerState(), HTTP_STATE_DONE);
    EXPECT_EQ(manager->getResponseCode(&error), 404);
    EXPECT_EQ(error, 0);
    // The message follows the status code: 404 gives 'not found', and 201 in the POST test gives
    // 'created'.
    EXPECT_EQ(manager->getResponseMessage(&error), "not found");
    // Header names match without regard to case.
    EXPECT_STREQ(manager->getHeaderField("x-answer", &error), "42");
    EXPECT_EQ(manager->getHeaderField("X-Absent", &error), nullptr);
    EXPECT_EQ(error, 0);
    // The body ends with one extra zero byte that the content size does not count.
    const std::string body = "missing /page?q=1";
    // The server echoes the target, path and query together, so the body is 17 characters:
    // getReadData holds 18 bytes and size() reports 17.
    EXPECT_EQ(manager->getContentSize(&error), body.size());
    ASSERT_EQ(manager->getReadData().size(), body.size() + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(manager->getReadData().data())), body);
    EXPECT_EQ(manager->size(), body.size());

    // Done: starting again needs a new request.
    manager->connecting(nullptr, Record, &results, &error);
    EXPECT_EQ(error, -1);
    manager->createRequest();
    EXPECT_EQ(manager->managerState(), HTTP_STATE_PREPARED);
    EXPECT_TRUE(manager->getReadData().empty());
    Start();
    ASSERT_TRUE(Wait(2));
    // Each start reached the server, so two requests were made.
    EXPECT_EQ(server.request_count(), 2u);
}

TEST_F(Http, APostSendsItsMethodBodyAndHeaders) {
    FakeHttpServer server([](const HttpExchange&) { return HttpReply{201, {}, "made", 0, false}; });
    Open(server, "/items");
    int64_t error = 9;
    // Method, body, headers and time-out are set while the manager is PREPARED; the next test
    // shows them refused once the request has started.
    manager->setRequestMethod("POST", &error);
    EXPECT_EQ(error, 0);
    manager->setRequestMethodMsg("name=\xEA\xB0\x80", &error);
    // The value comes first and the field name second.
    manager->setRequestProperty("application/x-www-form-urlencoded", "Content-Type", &error);
    manager->setRequestProperty("abc", "X-Token", &error);
    manager->setRequestProperty("def", "x-token", &error);  // replaces the field of that name
    EXPECT_EQ(manager->getRequestProperty("X-TOKEN", &error), "def");
    manager->setTimeoutInterval(5, &error);
    EXPECT_DOUBLE_EQ(manager->getTimeoutInterval(&error), 5);
    Start();
    ASSERT_TRUE(Wait(1));
    ASSERT_EQ(server.request_count(), 1u);
    // The server recorded what arrived: the body bytes went out unchanged, and the last X-Token
    // value won.
    const HttpExchange sent = server.requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "name=\xEA\xB0\x80");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.header("X-Token"), "def");
    EXPECT_EQ(manager->getResponseMessage(&error), "created");
}

TEST_F(Http, RequestsChangeOnlyBeforeTheyStart) {
    // The 300 ms delay keeps the request in flight while the setters are tried.
    FakeHttpServer server([](const HttpExchange&) { return HttpReply{200, {}, "late", 300, false}; });
    Open(server, "/slow");
    Start();
    int64_t error = 9;
    manager->setRequestMethod("PUT", &error);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(manager->getRequestMethod(&error), "GET");  // unchanged, and answered anyway
    EXPECT_EQ(error, -1);
    manager->setTimeoutInterval(1, &error);
    EXPECT_EQ(error, -1);
    manager->setRequestProperty("v", "K", &error);
    EXPECT_EQ(error, -1);
    manager->connecting(nullptr, Record, &results, &error);  // one runs already
    EXPECT_EQ(error, -7);
    // Forcing CREATED makes connecting fail with -1 instead of -7. The state is then put back to
    // CONNECTING before waiting for the reply still in flight.
    manager->setManagerState(HTTP_STATE_CREATED);
    manager->connecting(nullptr, Record, &results, &error);
    EXPECT_EQ(error, -1);
    manager->setManagerState(HTTP_STATE_CONNECTING);
    ASSERT_TRUE(Wait(1));
    EXPECT_EQ(results.results, std::vector<int32_t>{0});
    // None of the refused calls sent a request: the server saw one, and the callback ran once with
    // 0.
    EXPECT_EQ(server.request_count(), 1u);
}

TEST_F(Http, PiecesAddUpAndAFreshResponseStartsAgain) {
    host::resolve_remap("pieces.test", "127.0.0.1");
    manager.reset(HttpManager::initWithURL("pieces.test/"));
    ASSERT_NE(manager, nullptr);
    // Calling the delegate methods by hand needs no server. The response sets totalSize from
    // expectedContentLength, and each data piece adds its length: 100 + 50 = 150.
    HttpUrlResponse head;
    head.statusCode = 200;
    head.expectedContentLength = 150;
    manager->connectionDidReceiveResponse(head);
    EXPECT_EQ(manager->managerState(), HTTP_STATE_RESPONDED);
    EXPECT_EQ(manager->totalSize(), 150u);
    const std::vector<uint8_t> piece(100, 'a');
    manager->connectionDidReceiveData(piece.data(), 100);
    manager->connectionDidReceiveData(piece.data(), 50);
    EXPECT_EQ(manager->size(), 150u);
    manager->connectionDidReceiveResponse(head);  // a new answer (after a redirect) starts over
    EXPECT_EQ(manager->size(), 0u);
    EXPECT_TRUE(manager->data().empty());

    // A long body from the server arrives in several pieces and adds up the same.
    const std::string big(100000, 'z');
    FakeHttpServer server([&](const HttpExchange&) { return HttpReply{200, {}, big, 0, false}; });
    Open(server, "/big");
    Start();
    ASSERT_TRUE(Wait(1));
    // Whatever the piece sizes, size() and totalSize() end at 100000, and data() holds one byte
    // more for the trailing zero.
    EXPECT_EQ(manager->size(), big.size());
    EXPECT_EQ(manager->totalSize(), big.size());
    EXPECT_EQ(manager->data().size(), big.size() + 1);
}

TEST_F(Http, FailuresAndCancelling) {
    FakeHttpServer server([](const HttpExchange& r) {
        HttpReply reply;
        // Only '/drop' closes without an answer and only '/slow' waits 300 ms; other paths get the
        // default reply.
        reply.drop = r.path() == "/drop";
        reply.delay_ms = r.path() == "/slow" ? 300 : 0;
        return reply;
    });
    Open(server, "/drop");
    Start();
    ASSERT_TRUE(Wait(1));
    // A dropped connection reports -1 and still leaves the manager DONE.
    EXPECT_EQ(results.results, std::vector<int32_t>{-1});
    EXPECT_EQ(manager->managerState(), HTTP_STATE_DONE);

    Open(server, "/slow");
    Start();
    // Cancelled at once, before the 300 ms reply. The loop then runs 600 ms, long enough that a
    // late report would have arrived.
    manager->cancel();
    EXPECT_EQ(manager->managerState(), HTTP_STATE_CANCELLED);
    RunUntil([] { return false; }, 600);
    EXPECT_EQ(results.results.size(), 1u);  // nothing more after cancelling
    // Events that come anyway are ignored once cancelled.
    manager->connectionDidFinishLoading();
    manager->connectionDidFailWithError();
    EXPECT_EQ(results.results.size(), 1u);
    EXPECT_EQ(manager->managerState(), HTTP_STATE_CANCELLED);
}

TEST_F(Http, APostTimesOutBelowSystemSixAndGoesOn) {
    // Each answer takes 400 ms against a 0.1-second time-out, so every request times out first.
    FakeHttpServer server([](const HttpExchange&) { return HttpReply{200, {}, "slow answer", 400, false}; });
    struct Case {
        const char* version;
        const char* method;
        std::vector<int32_t> results;
    } cases[] = {
        {"5.1.1", "POST", {-1, 0}},  // the timer reports, and the answer still comes
        {"5.1.1", "GET", {-1}},      // only the request's own time-out
        {"6.0", "POST", {-1}},
        {"10.3", "POST", {-1}},
    };
    for (const Case& c : cases) {
        host::device_profile_mut().system_version = c.version;
        // Results are cleared for each case so that the expected vector covers only that case.
        results = Results{};
        Open(server, "/post");
        int64_t error = 0;
        manager->setRequestMethod(c.method, &error);
        manager->setTimeoutInterval(0.1, &error);
        Start();
        ASSERT_TRUE(Wait(c.results.size())) << c.version << " " << c.method;
        // Runs on past the 400 ms answer so that any report after the time-out is caught.
        RunUntil([] { return false; }, 500);
        // Below 6.0, a POST reports -1 when its timer fires and then 0 when the answer arrives. A
        // GET, or a POST on 6.0 or later, reports only the -1.
        EXPECT_EQ(results.results, c.results) << c.version << " " << c.method;
        manager.reset();
    }
}

TEST_F(Http, APostsTimeOutEndsWithThePost) {
    FakeHttpServer server([](const HttpExchange& r) {
        HttpReply reply;
        reply.drop = r.path() == "/drop";
        reply.body = "at once";
        return reply;
    });
    // A version below 6.0 gives the POST its own timer, as the previous test shows.
    host::device_profile_mut().system_version = "5.1.1";
    struct Case {
        const char* path;
        int32_t result;  // of the POST, and of the GET after it
    } cases[] = {{"/answer", 0}, {"/drop", -1}};
    for (const Case& c : cases) {
        results = Results{};
        Open(server, c.path);
        int64_t error = 9;
        manager->setRequestMethod("POST", &error);
        Start();
        // With the clock held still, the POST's timer cannot fire, so the answer or the drop ends
        // the POST first.
        ASSERT_TRUE(WaitClockStill(1)) << c.path;
        // The same manager is reused: createRequest resets it after the POST, and the request that
        // follows keeps the default method.
        manager->createRequest();
        Start();
        ASSERT_TRUE(WaitClockStill(2)) << c.path;
        // Long past the POST's time-out: each request reported once, its own result.
        host::run_virtual_until(host::clock_now_us() + 600 * 1000000LL);
        EXPECT_EQ(results.results, (std::vector<int32_t>{c.result, c.result})) << c.path;
        // No timer remains, so finishing the POST also removed its time-out timer.
        EXPECT_EQ(host::timer_count(), 0) << c.path;
    }
}

}  // namespace

}  // namespace http_manager_test
