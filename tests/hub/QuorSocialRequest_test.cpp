/*
 * Tests of hub requests and their underlying connections against fake HTTP and HTTPS servers under
 * a virtual clock. Make builds a request through the URL generator with the shared configuration
 * and points its delegate at a Recorder, which stores every outcome together with its thread and
 * its virtual time. WaitOutcome and WaitRequests pump the main loop until the outcomes or the
 * server hits reach a count. Retries are checked by advancing the clock to just short of each
 * deadline and then onto it: tries time out after 2, 4, 6, 8 and 10 seconds, 30 in all. A path
 * that must not be resent waits the full 30 seconds on a single try, and other failures end at
 * once with code 2000.
 */
#include "hub/QuorSocialRequest.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hub/QuorSocialURLGenerator.h"
#include "hub_fixture.h"
#include "support/fake_hub.h"
#include "support/test_ca.h"

namespace {

using testsupport::AnswerFromTry;
using testsupport::FakeHubServer;
using testsupport::HubExchange;
using testsupport::HubReply;

// What a delegate heard.
struct Outcome {
    bool received = false;
    // Sorted keys keep the comparison independent of insertion order.
    std::string resultKeys;  // the result dictionary as compact JSON
    std::string data;
    // Left default unless the failure callback fired.
    QuorSocialError error;
    bool onMainThread = false;
    // Computed in Fill as the offset from HubTest::kStartUs.
    double at = 0;  // virtual seconds since the start
};

// Both callbacks go through Fill, so outcomes keep the order in which the request reported them.
class Recorder : public QuorSocialRequestDelegate {
public:
    void requestDidReceive(QuorSocialRequest*, const json_t* result, const std::string& data) override {
        Outcome o;
        o.received = true;
        o.resultKeys = Dump(result);
        o.data = data;
        Fill(o);
    }
    void requestDidFail(QuorSocialRequest*, const json_t* result, const QuorSocialError& error) override {
        Outcome o;
        o.resultKeys = Dump(result);
        o.error = error;
        Fill(o);
    }
    std::vector<Outcome> outcomes;

private:
    void Fill(Outcome& o) {
        o.onMainThread = host::is_main_thread();
        // The clock is in microseconds; for example, 6,000,000 µs after the start becomes 6.0
        // seconds.
        o.at = (host::clock_now_us() - HubTest::kStartUs) / 1e6;
        outcomes.push_back(o);
    }
    static std::string Dump(const json_t* v) {
        // json_dumps returns malloc'd text, or null on failure, which becomes an empty string; the
        // text is released with free.
        char* text = json_dumps(v, JSON_COMPACT | JSON_SORT_KEYS);
        std::string out = text ? text : "";
        free(text);
        return out;
    }
};

class HubRequest : public HubTest {
protected:
    // A request for the path to the hub's API host under the shared configuration.
    std::shared_ptr<QuorSocialRequest> Make(const std::string& path, const char* params = nullptr) {
        QuorSocialURLGenerator generator;
        generator.setConfiguration(&QuorSocialURLConfiguration::sharedInstance());
        json_t* p = params ? json_loads(params, 0, nullptr) : nullptr;
        // The second argument comes back in the result dictionary as its type value, as the tests
        // compare it.
        auto request = QuorSocialRequest::request(generator.generateRequestPath(path), path, p, nullptr);
        // json_decref ignores null, so requests built without params need no special case.
        json_decref(p);
        // The delegate is a raw pointer to the fixture's recorder, so the recorder must outlive
        // every request made here.
        request->setDelegate(&recorder);
        return request;
    }
    bool WaitOutcome(size_t n = 1) {
        return Pump([&] { return recorder.outcomes.size() >= n; });
    }
    bool WaitRequests(const FakeHubServer& hub, size_t n) {
        return Pump([&] { return hub.requests().size() >= n; });
    }
    // The port of a server that has stopped: nothing listens there.
    static int ClosedPort() {
        testsupport::FakeHttpServer gone;
        return gone.port();
    }

    Recorder recorder;
};

TEST_F(HubRequest, PostsJsonWithItsLengthAndDeliversTheReplyUnparsedWithOnlyTheType) {
    struct Case {
        const char* params;
        const char* body;
    } cases[] = {
        {nullptr, ""},
        {"{\"data\": \"a b\", \"hash\": \"0f\"}", "{\"data\":\"a b\",\"hash\":\"0f\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        FakeHubServer hub;
        hub.route();
        // The reply is not JSON, which shows the text is handed over unparsed rather than
        // rejected.
        hub.on("api/addressbook/addressbooksynccount", [](const HubExchange&) { return HubReply::json("not json at all"); });
        recorder.outcomes.clear();
        Make("addressbook/addressbooksynccount", c.params)->connect();
        // Delivery is asynchronous, so connect must not call the delegate itself.
        EXPECT_TRUE(recorder.outcomes.empty()) << "never inside connect";
        ASSERT_TRUE(WaitOutcome());
        const auto seen = hub.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].host, "friend-api.hub.test");
        EXPECT_EQ(seen[0].path, "api/addressbook/addressbooksynccount");
        EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
        EXPECT_EQ(seen[0].header("Content-Length"), std::to_string(std::string(c.body).size()));
        EXPECT_EQ(seen[0].body, c.body);
        ASSERT_EQ(recorder.outcomes.size(), 1u);
        EXPECT_TRUE(recorder.outcomes[0].received);
        EXPECT_EQ(recorder.outcomes[0].data, "not json at all");
        EXPECT_EQ(recorder.outcomes[0].resultKeys, "{\"type\":\"addressbook/addressbooksynccount\"}");
        // The HTTP layer is reset so that one case's connection state does not leak into the next.
        host::http_reset();
    }
}

TEST_F(HubRequest, AnAnswerOnTheThirdTryComesAfterTwoRetriesAndOnce) {
    FakeHubServer hub;
    hub.route();
    // The hub answers only from the third try on, so the first two tries stall until their
    // time-outs.
    hub.on("user/me", AnswerFromTry(3, HubReply::json("{\"id\":\"77\"}")));
    Make("user/me")->connect();
    ASSERT_TRUE(WaitRequests(hub, 1));
    // 1.999 s stays under the first 2-second deadline; the next 0.001 s crosses it and triggers
    // the second try.
    Advance(1.999);
    EXPECT_EQ(LogCount("Request Timeout. Retry"), 0);
    Advance(0.001);
    ASSERT_TRUE(WaitRequests(hub, 2));
    EXPECT_EQ(LogCount("Request Timeout. Retry 1 / 5"), 1);
    // The second try's 4-second time-out ends at 6 s, which is when the third try is sent and
    // answered.
    Advance(4);
    ASSERT_TRUE(WaitRequests(hub, 3));
    ASSERT_TRUE(WaitOutcome());
    EXPECT_EQ(LogCount("Request Timeout. Retry 2 / 5"), 1);
    // The substring also matches both retry lines, so a count of 2 means no other time-out was
    // logged.
    EXPECT_EQ(LogCount("Request Timeout."), 2);
    // Advancing a further 30 s proves that the answer is delivered once and that no timer is left
    // to fire.
    Advance(30);
    ASSERT_EQ(recorder.outcomes.size(), 1u);
    EXPECT_TRUE(recorder.outcomes[0].received);
    EXPECT_EQ(recorder.outcomes[0].data, "{\"id\":\"77\"}");
    EXPECT_DOUBLE_EQ(recorder.outcomes[0].at, 6.0);
    EXPECT_EQ(hub.requests().size(), 3u);
}

TEST_F(HubRequest, FiveStallsOverVerifiedHttpsEndIn2000AfterTwoFourSixEightAndTenSeconds) {
    testsupport::TestCa ca;
    FakeHubServer hub(&ca);
    hub.route();
    // Protocol type 1 makes the request go to the server signed by the test authority.
    QuorSocialURLConfiguration::sharedInstance().setProtocolType(1);
    hub.on("user/me", [](const HubExchange&) { return HubReply::stalled(); });
    Make("user/me")->connect();
    // Running totals are 2, 6, 12, 20 and 30 seconds, and the last one is when the failure
    // arrives.
    const int timeouts[5] = {2, 4, 6, 8, 10};
    double elapsed = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(WaitRequests(hub, static_cast<size_t>(i + 1)));
        Advance(timeouts[i] - 0.001);
        // Just before the i-th deadline, only the i earlier time-outs have been logged.
        EXPECT_EQ(LogCount("Request Timeout."), i);
        EXPECT_TRUE(recorder.outcomes.empty());
        Advance(0.001);
        elapsed += timeouts[i];
        EXPECT_DOUBLE_EQ(Elapsed(), elapsed);
    }
    ASSERT_TRUE(WaitOutcome());
    EXPECT_EQ(hub.requests().size(), 5u);
    // Four time-outs lead to a retry, and the fifth gives up with the Connection Failed line
    // instead.
    EXPECT_EQ(LogCount("Request Timeout. Retry"), 4);
    EXPECT_EQ(LogCount("Request Timeout. Retry 4 / 5"), 1);
    EXPECT_EQ(LogCount("Request Timeout. Connection Failed."), 1);
    const Outcome& o = recorder.outcomes[0];
    EXPECT_FALSE(o.received);
    EXPECT_EQ(o.error.domain, QuorSocialSDKDomain);
    EXPECT_EQ(o.error.code, 2000);
    EXPECT_EQ(o.error.userInfo.at(QuorRequestReasonKey), "RequestTimeout");
    EXPECT_DOUBLE_EQ(o.at, 30.0);
    EXPECT_EQ(o.resultKeys, "{\"type\":\"user/me\"}");
}

// A state-changing path is never sent twice: a late first try could undo what followed it.
TEST_F(HubRequest, AStalledStateChangingPathIsSentOnceAndEndsAfterThirtySeconds) {
    // These are the two paths that are never resent when the setting is unset.
    for (const char* path : {"savedata/delete", "savedata/upload"}) {
        SCOPED_TRACE(path);
        FakeHubServer hub;
        hub.route();
        hub.on(path, [](const HubExchange&) { return HubReply::stalled(); });
        recorder.outcomes.clear();
        log.clear();
        const double start = Elapsed();
        Make(path, "{\"data\":\"AAAA\",\"hash\":\"00\"}")->connect();
        ASSERT_TRUE(WaitRequests(hub, 1));
        Advance(29.999);
        EXPECT_TRUE(recorder.outcomes.empty());
        Advance(0.001);
        ASSERT_TRUE(WaitOutcome());
        EXPECT_EQ(hub.requests().size(), 1u);
        EXPECT_EQ(LogCount("Request Timeout. Retry"), 0);
        EXPECT_EQ(recorder.outcomes[0].error.code, 2000);
        EXPECT_EQ(recorder.outcomes[0].error.userInfo.at(QuorRequestReasonKey), "RequestTimeout");
        // One try with a 30-second deadline, measured from this case's start because earlier cases
        // moved the clock.
        EXPECT_DOUBLE_EQ(recorder.outcomes[0].at - start, 30.0);
        host::http_reset();
    }
}

TEST_F(HubRequest, ThePathsNeverResentComeFromTheSetting) {
    EXPECT_FALSE(QuorSocialRequest::isResendable("savedata/upload"));
    EXPECT_FALSE(QuorSocialRequest::isResendable("savedata/delete"));
    EXPECT_TRUE(QuorSocialRequest::isResendable("savedata/download"));
    // The setting replaces the default list rather than adding to it, and it trims spaces around
    // the commas; delete becomes resendable again.
    ASSERT_TRUE(host::settings_set(host::kSettingHubNoResendPaths, " social/connect , user/me"));
    EXPECT_FALSE(QuorSocialRequest::isResendable("user/me"));
    EXPECT_FALSE(QuorSocialRequest::isResendable("social/connect"));
    EXPECT_TRUE(QuorSocialRequest::isResendable("savedata/delete"));
}

// Refusals, bad certificates, redirects, failing statuses and oversized replies end at the first
// try with 2000 and a description naming what happened.
TEST_F(HubRequest, FailuresOtherThanTimeOutsEndAtTheFirstTryWith2000) {
    struct Case {
        const char* name;
        HubReply reply;
        const char* description;
        size_t requests;
    } cases[] = {
        {"status 500, empty", HubReply::json("", 500), "status 500", 1},
        {"status 500, {}", HubReply::json("{}", 500), "status 500", 1},
        {"redirect", HubReply::redirect("http://elsewhere.test/savedata/download"), "status 302", 1},
        {"oversized", HubReply::json(std::string(kQuorMaxReplyBytes + 1, 'x')), "maximum size", 1},
        {"cut mid-body", [] {
             HubReply r = HubReply::json(std::string(4096, 'y'));
             // The connection closes partway through the body instead of sending all of it.
             r.cut_body = true;
             return r;
         }(),
         "connection was lost", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHubServer hub;
        hub.route();
        HubReply reply = c.reply;
        // The handler is given its own copy of the reply, so it does not depend on the case array.
        hub.on("savedata/download", [reply](const HubExchange&) { return reply; });
        recorder.outcomes.clear();
        log.clear();
        const double start = Elapsed();
        Make("savedata/download")->connect();
        ASSERT_TRUE(WaitOutcome());
        EXPECT_EQ(hub.requests().size(), c.requests);
        const Outcome& o = recorder.outcomes[0];
        EXPECT_FALSE(o.received);
        EXPECT_EQ(o.error.domain, QuorSocialSDKDomain);
        EXPECT_EQ(o.error.code, 2000);
        EXPECT_NE(o.error.localizedDescription().find(c.description), std::string::npos) << o.error.localizedDescription();
        // Exact equality with the start time shows the failure arrived without any clock advance,
        // before any time-out could fire.
        EXPECT_EQ(o.at, start);
        EXPECT_EQ(LogCount("Request Timeout"), 0);
        host::http_reset();
    }
}

TEST_F(HubRequest, ARefusedConnectionAndAnUntrustedCertificateEndAtTheFirstTry) {
    {
        SCOPED_TRACE("refused");
        const int port = ClosedPort();
        // Every hub host name points at the dead port, and the domain is set by hand because no
        // server is routing.
        for (const std::string& name : FakeHubServer::host_names()) host::http_remap_host(name, "127.0.0.1", port);
        ASSERT_TRUE(host::settings_set(host::kSettingHubDomain, testsupport::kFakeHubDomain));
        Make("user/me")->connect();
        ASSERT_TRUE(WaitOutcome());
        EXPECT_EQ(recorder.outcomes[0].error.code, 2000);
        EXPECT_EQ(recorder.outcomes[0].error.localizedDescription(), "Could not connect to the server.");
        host::http_reset();
    }
    {
        SCOPED_TRACE("untrusted");
        // The server's certificate is signed by the other authority, while the client trusts only
        // the first, so the handshake fails before any request is read.
        testsupport::TestCa trusted("Trusted CA"), other("Other CA");
        FakeHubServer hub(&other);
        hub.route();
        testsupport::TempDir dir;
        dir.write("ca.pem", trusted.certificate_pem());
        host::http_set_ca_file(dir.file("ca.pem"));
        QuorSocialURLConfiguration::sharedInstance().setProtocolType(1);
        recorder.outcomes.clear();
        Make("user/me")->connect();
        ASSERT_TRUE(WaitOutcome());
        EXPECT_EQ(recorder.outcomes[0].error.code, 2000);
        EXPECT_EQ(recorder.outcomes[0].error.localizedDescription(), "The certificate for this server is invalid.");
        EXPECT_TRUE(hub.requests().empty());
    }
    EXPECT_EQ(LogCount("Request Timeout"), 0);
}

TEST_F(HubRequest, ACookieOfTheSharedStoreReachesTheHub) {
    FakeHubServer hub;
    hub.route();
    host::HttpCookie cookie;
    // The leading dot lets the cookie match every host under hub.test, including the API host.
    cookie.domain = ".hub.test";
    cookie.name = "sorrelwick";
    cookie.value = "k3y";
    host::http_set_cookie(cookie);
    Make("device/registered")->connect();
    ASSERT_TRUE(WaitOutcome());
    ASSERT_EQ(hub.requests().size(), 1u);
    EXPECT_EQ(hub.requests()[0].cookies.at("sorrelwick"), "k3y");
}

TEST_F(HubRequest, ARequestConnectedOnAWorkerThreadReportsOnTheMainThread) {
    FakeHubServer hub;
    hub.route();
    hub.on("user/me", AnswerFromTry(2, HubReply::json("{}")));
    auto request = Make("user/me");
    // The lambda holds a shared pointer, so the request stays alive while it connects on the
    // worker.
    host::global_async([request] { request->connect(); });
    host::global_drain();
    ASSERT_TRUE(WaitRequests(hub, 1));
    // The try's timer runs on the main loop, so the clock here times it out.
    Advance(2);
    ASSERT_TRUE(WaitOutcome());
    EXPECT_TRUE(recorder.outcomes[0].onMainThread);
    EXPECT_TRUE(recorder.outcomes[0].received);
    EXPECT_EQ(hub.requests().size(), 2u);
}

// Without route() no hub domain is set, so the generator yields an empty URL.
TEST_F(HubRequest, WithoutAHubDomainNothingIsSentAndTheRequestFailsAtOnce) {
    FakeHubServer hub;
    for (const std::string& name : FakeHubServer::host_names()) host::http_remap_host(name, "127.0.0.1", hub.port());
    auto request = Make("user/me");
    EXPECT_EQ(request->urlString(), "");
    request->connect();
    ASSERT_TRUE(WaitOutcome());
    EXPECT_EQ(recorder.outcomes[0].error.code, 2000);
    EXPECT_EQ(recorder.outcomes[0].resultKeys, "{\"type\":\"user/me\"}");
    // The failure comes with no clock advance and no transfer started.
    EXPECT_EQ(Elapsed(), 0);
    EXPECT_TRUE(hub.requests().empty());
    EXPECT_EQ(host::http_pending(), 0);
}

// The log shows the retry lines and nothing of the query, the body or the cookies.
TEST_F(HubRequest, NoLogLineHoldsAQueryABodyOrACookie) {
    FakeHubServer hub;
    hub.route();
    // The first try stalls, and the second gets a 500 that carries an error message.
    hub.on("social/connect", AnswerFromTry(2, HubReply::json("{\"error_code\":1,\"error_msg\":\"no\"}", 500)));
    host::HttpCookie cookie;
    cookie.domain = ".hub.test";
    cookie.name = "sorrelwick";
    cookie.value = "SECRETCOOKIE";
    host::http_set_cookie(cookie);
    QuorSocialURLGenerator generator;
    generator.setConfiguration(&QuorSocialURLConfiguration::sharedInstance());
    // Secrets are placed in the body here, in the cookie above and in the type string's query
    // below, to check all three places.
    json_t* params = json_pack("{s:s}", "token", "SECRETBODY");
    auto request = QuorSocialRequest::request(generator.generateRequestPath("social/connect"),
                                              "social/connect?token=SECRETQUERY", params, nullptr);
    json_decref(params);
    request->setDelegate(&recorder);
    request->connect();
    ASSERT_TRUE(WaitRequests(hub, 1));
    Advance(2);
    ASSERT_TRUE(WaitOutcome());
    EXPECT_EQ(LogCount("Request Timeout. Retry 1 / 5"), 1);
    // Neither the log nor the error description may contain any of the three secrets.
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
    EXPECT_EQ(recorder.outcomes[0].error.localizedDescription().find("SECRET"), std::string::npos);
}

TEST_F(HubRequest, TheConnectionCountsSecondsOnTheMainLoopUntilItsAnswer) {
    FakeHubServer hub;
    hub.on("x", AnswerFromTry(2, HubReply::json("{}")));
    std::optional<bool> ok;
    auto connection = QuorSocialConnection::connection(
        "http://127.0.0.1:" + std::to_string(hub.port()) + "/x", nullptr,
        [&](const QuorSocialURLRequest*, const std::string* data, const QuorSocialError* error) { ok = data && !error; });
    // Unlike the delegate-mode test at the end, which leaves the type unset and sees plain GETs,
    // this connection is set to type 1.
    connection->setConnectionType(1);
    connection->connect();
    ASSERT_TRUE(Pump([&] { return hub.requests().size() >= 1; }));
    Advance(1);
    // The interval counts whole seconds of the current try, and after 1 s its timer is still
    // running.
    EXPECT_EQ(connection->interval(), 1);
    EXPECT_TRUE(connection->timerRunning());
    Advance(1);
    ASSERT_TRUE(Pump([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    // The answer came on the second try, so the retry count is 1 and the timer has been stopped.
    EXPECT_EQ(connection->retryCount(), 1);
    EXPECT_FALSE(connection->timerRunning());
}

TEST_F(HubRequest, AConnectionWithoutAURLDoesNothing) {
    bool called = false;
    auto connection = QuorSocialConnection::connection(
        "", nullptr, [&](const QuorSocialURLRequest*, const std::string*, const QuorSocialError*) { called = true; });
    connection->setConnectionType(1);
    connection->connect();
    Advance(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(host::http_pending(), 0);
}

// The delegate mode: a plain GET per try, the begin and end notifications, a resend after a
// time-out with the next time-out and a new one-second timer.
TEST_F(HubRequest, TheDelegateModeGetsAndResendsAfterATimeOut) {
    FakeHubServer hub;
    hub.on("page", AnswerFromTry(2, HubReply::json("{\"ok\":1}")));
    int begins = 0, ends = 0;
    // A begin notification is posted for each try, and an end notification only when the answer is
    // delivered.
    host::notification_add_observer(kQuorTestRequestBegin, [&](const std::string&) { ++begins; });
    host::notification_add_observer(kQuorTestRequestEnd, [&](const std::string&) { ++ends; });
    std::optional<std::string> data;
    auto connection = QuorSocialConnection::connection(
        "http://127.0.0.1:" + std::to_string(hub.port()) + "/page", nullptr,
        [&](const QuorSocialURLRequest* request, const std::string* d, const QuorSocialError* error) {
            ASSERT_NE(request, nullptr);
            EXPECT_EQ(request->method, "GET");
            EXPECT_EQ(error, nullptr);
            if (d) data = *d;
        });
    connection->connect();
    ASSERT_TRUE(WaitRequests(hub, 1));
    EXPECT_EQ(begins, 1);
    // At the 2-second time-out, the connection sends a second GET with the next time-out and a new
    // timer.
    Advance(2);
    ASSERT_TRUE(WaitRequests(hub, 2));
    EXPECT_EQ(LogCount("Request Timeout. Retry 1 / 5"), 1);
    ASSERT_TRUE(Pump([&] { return data.has_value(); }));
    EXPECT_EQ(*data, "{\"ok\":1}");
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 1);
    const auto seen = hub.requests();
    EXPECT_EQ(seen[1].method, "GET");
    // The resend is a plain GET with no body.
    EXPECT_TRUE(seen[1].body.empty());
}

}  // namespace
