/*
 * Exercises the host HTTP layer: requests started with http_start are answered through a callback
 * that runs only while the main loop runs, while http_exchange blocks on the calling thread
 * without the loop. A local fake server records each exchange and can delay, drop or cut its
 * answer, and a test CA issues the certificates for the TLS checks. The fixture resets the loop
 * and the HTTP layer around each test. Further tests cover the shared cookie store, host
 * remapping, redirects, cancellation, platform error codes, loop time-outs on a virtual clock and
 * a pluggable URL cache.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// SetUp and TearDown both reset, so each test starts from a fresh loop and HTTP layer even when
// the test before it failed partway.
class Http : public ::testing::Test {
protected:
    void SetUp() override {
        host::loop_reset();
        host::http_reset();
    }
    void TearDown() override {
        host::http_reset();
        host::loop_reset();
    }

    // Runs the main loop until the request's answer has been delivered (or 10 s passed).
    static std::optional<host::HttpResponse> Fetch(host::HttpRequest request) {
        // The callback only copies the response out; an empty optional tells the caller that no
        // answer came within the wait, which the tests check with ASSERT_TRUE(has_value()).
        std::optional<host::HttpResponse> got;
        host::http_start(std::move(request), [&](const host::HttpResponse& r) { got = r; });
        RunUntil([&] { return got.has_value(); });
        return got;
    }
    template <typename F>
    static void RunUntil(F done, double seconds = 10) {
        // Each pass hands the loop a 0.01 s slice, so done is checked again about a hundred times
        // a second; the default 10 s allows roughly 1000 passes before giving up.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) host::run_once(0.01);
    }
};

// Query values keep the unreserved characters and code every other byte in upper-case hex; the
// hub and the sign-in clients both code through it.
TEST(UrlCoding, OnlyUnreservedCharactersStandAsTheyAre) {
    // The space becomes %20, not +, and + itself becomes %2B; the non-ASCII bytes are coded one by
    // one. The NUL row is built with an explicit length, because a C string would end at the NUL.
    const struct {
        std::string text, coded;
    } rows[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/?#+%", "a%20b%26c%3Dd%2F%3F%23%2B%25"},
        {"\xC3\xA9\xFF", "%C3%A9%FF"},
        {std::string("n\0l", 3), "n%00l"},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(host::url_encode(row.text), row.coded) << row.coded;
}

TEST_F(Http, GetDeliversStatusHeadersAndBodyOnTheLoopThread) {
    // The handler echoes the full target into the body, so the test can see the query string
    // reached the server unchanged; any other path gets 404.
    FakeHttpServer server([](const HttpExchange& r) {
        HttpReply reply;
        reply.status = r.path() == "/hello" ? 200 : 404;
        reply.headers = {{"X-Answer", "42"}};
        reply.body = "hello " + r.target;
        return reply;
    });
    std::optional<host::HttpResponse> got;
    std::thread::id delivered_on;
    // The thread id taken inside the callback is compared below with this thread's, showing the
    // answer is handed over on the loop thread and not on the transfer's.
    host::http_start({.url = server.url("/hello?a=1")}, [&](const host::HttpResponse& r) {
        got = r;
        delivered_on = std::this_thread::get_id();
    });
    // Waiting until the server has seen the request, then 50 ms more, gives the transfer time to
    // finish off the loop; the callback must still not have run, and the request still counts as
    // pending.
    ASSERT_TRUE(server.wait_for_requests(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got.has_value());  // nothing arrives until the loop runs
    EXPECT_EQ(host::http_pending(), 1);
    RunUntil([&] { return got.has_value(); });
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(delivered_on, std::this_thread::get_id());
    EXPECT_EQ(got->error, host::HTTP_OK);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello /hello?a=1");
    // The lookup uses lower case though the server sent X-Answer, so header() matches names
    // regardless of case.
    EXPECT_EQ(got->header("x-answer"), "42");
    EXPECT_EQ(host::http_pending(), 0);

    auto missing = Fetch({.url = server.url("/nothing")});
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->error, host::HTTP_OK);  // an answer is not an error, whatever its status
    EXPECT_EQ(missing->status, 404);
}

TEST_F(Http, PostSendsMethodHeadersAndBodyAsGiven) {
    FakeHttpServer server;
    std::string body(5000, 'x');  // large enough that a client might ask to continue first
    host::HttpRequest req{.method = "POST", .url = server.url("/app/boot/"), .headers = {{"X-Key", "v 1"}}, .body = body};
    auto got = Fetch(req);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, 200);
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].target, "/app/boot/");
    EXPECT_EQ(reqs[0].header("X-Key"), "v 1");
    // An empty Expect header shows the 5000-byte body went out in one request, without a
    // 100-continue handshake first.
    EXPECT_EQ(reqs[0].header("Expect"), "");
    EXPECT_EQ(reqs[0].body, body);

    // The server's request list accumulates, so the PUT is the second entry.
    auto put = Fetch({.method = "PUT", .url = server.url("/p"), .body = "data"});
    ASSERT_TRUE(put.has_value());
    reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].method, "PUT");
    EXPECT_EQ(reqs[1].body, "data");
}

TEST_F(Http, FailuresAreReportedAsErrors) {
    // A 3 s delay against a 0.2 s time-out; the elapsed-time check below requires the time-out to
    // end the wait in under 2 s, well before the server would answer.
    FakeHttpServer slow([](const HttpExchange&) { return HttpReply{.body = "late", .delay_ms = 3000}; });
    const auto start = std::chrono::steady_clock::now();
    auto timed_out = Fetch({.url = slow.url("/"), .timeout = 0.2});
    ASSERT_TRUE(timed_out.has_value());
    EXPECT_EQ(timed_out->error, host::HTTP_ERR_TIMEOUT);
    EXPECT_FALSE(timed_out->error_text.empty());
    EXPECT_TRUE(timed_out->body.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // The server in the inner block is destroyed when the block ends, so its port no longer
    // listens and a connection to it is refused.
    int closed_port;
    {
        FakeHttpServer gone;
        closed_port = gone.port();
    }
    auto refused = Fetch({.url = "http://127.0.0.1:" + std::to_string(closed_port) + "/"});
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error, host::HTTP_ERR_CONNECT);

    // drop makes the fake server close without answering; only a non-OK error is required here,
    // not a particular code.
    FakeHttpServer dropping([](const HttpExchange&) { return HttpReply{.drop = true}; });
    auto dropped = Fetch({.url = dropping.url("/")});
    ASSERT_TRUE(dropped.has_value());
    EXPECT_NE(dropped->error, host::HTTP_OK);

    // An empty URL, schemes other than HTTP and text that is no URL are all refused with the
    // bad-URL error.
    for (const char* url : {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "not a url"}) {
        auto bad = Fetch({.url = url});
        ASSERT_TRUE(bad.has_value()) << url;
        EXPECT_EQ(bad->error, host::HTTP_ERR_BAD_URL) << url;
    }
    // A header value holding CR LF would start a new header line; it is refused with the same
    // error as a bad URL.
    auto bad_header = Fetch({.url = slow.url("/"), .headers = {{"X-Evil", "a\r\nInjected: 1"}}});
    ASSERT_TRUE(bad_header.has_value());
    EXPECT_EQ(bad_header->error, host::HTTP_ERR_BAD_URL);
}

TEST_F(Http, CookiesAreSharedBetweenRequestsAndReachableFromTheStore) {
    // The server sets the cookie only on /login and echoes whatever Cookie header it receives, so
    // each body shows what the client sent.
    FakeHttpServer server([](const HttpExchange& r) {
        HttpReply reply;
        if (r.path() == "/login") reply.headers = {{"Set-Cookie", "session=abc; Path=/"}};
        reply.body = r.header("Cookie");
        return reply;
    });
    ASSERT_TRUE(Fetch({.url = server.url("/login")}).has_value());
    auto second = Fetch({.url = server.url("/me")});
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->body, "session=abc");

    // The cookie from the response is in the store with the server's host as its domain.
    auto cookies = host::http_cookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].domain, "127.0.0.1");
    EXPECT_EQ(cookies[0].name, "session");
    EXPECT_EQ(cookies[0].value, "abc");

    // A cookie put into the store by hand is sent along with the server's one; both are looked for
    // with find, so their order in the header does not matter.
    host::http_set_cookie({.domain = "127.0.0.1", .path = "/", .name = "device", .value = "d1"});
    auto both = Fetch({.url = server.url("/me")});
    ASSERT_TRUE(both.has_value());
    EXPECT_NE(both->body.find("device=d1"), std::string::npos);
    EXPECT_NE(both->body.find("session=abc"), std::string::npos);

    // With use_cookies off, no Cookie header goes out, yet the store keeps its cookies, as the
    // later requests show.
    auto without = Fetch({.url = server.url("/me"), .use_cookies = false});
    ASSERT_TRUE(without.has_value());
    EXPECT_EQ(without->body, "");

    host::http_remove_cookie("session");
    auto after_remove = Fetch({.url = server.url("/me")});
    ASSERT_TRUE(after_remove.has_value());
    EXPECT_EQ(after_remove->body, "device=d1");

    host::http_clear_cookies();
    EXPECT_TRUE(host::http_cookies().empty());
    auto none = Fetch({.url = server.url("/me")});
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->body, "");
}

TEST_F(Http, RemovingACookieLeavesEveryOtherAsItWas) {
    FakeHttpServer server([](const HttpExchange&) {
        // Every answer sets the same HttpOnly session cookie, so the store holds only that one
        // after the login.
        return HttpReply{.headers = {{"Set-Cookie", "session=abc; Path=/; HttpOnly"}}};
    });
    ASSERT_TRUE(Fetch({.url = server.url("/login")}).has_value());
    host::http_set_cookie({.domain = "127.0.0.1", .path = "/", .name = "device", .value = "d1"});
    host::http_remove_cookie("device");
    auto cookies = host::http_cookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name, "session");
    // Removing device by name left the server's cookie in place with its HttpOnly flag kept.
    EXPECT_TRUE(cookies[0].http_only);

    // Cookies set on another thread while one is removed stay.
    std::atomic<bool> done{false};
    // One thread adds 100 distinct cookies while this thread keeps setting and removing device;
    // 101 names at the end (the 100 plus session) show that a removal never drops a cookie added
    // meanwhile.
    std::thread setter([&] {
        for (int i = 0; i < 100; ++i)
            host::http_set_cookie({.domain = "127.0.0.1", .path = "/", .name = "n" + std::to_string(i), .value = "v"});
        done = true;
    });
    // Each pass ends with the removal, so device is absent whenever the loop stops.
    while (!done) {
        host::http_set_cookie({.domain = "127.0.0.1", .path = "/", .name = "device", .value = "d2"});
        host::http_remove_cookie("device");
    }
    setter.join();
    cookies = host::http_cookies();
    std::set<std::string> names;
    for (const auto& c : cookies) names.insert(c.name);
    EXPECT_EQ(names.size(), 101u);
    EXPECT_EQ(names.count("device"), 0u);
    EXPECT_EQ(names.count("session"), 1u);
    EXPECT_EQ(names.count("n99"), 1u);
}

TEST_F(Http, RemappedHostsReachTheFakeServerWithTheirOwnHostHeader) {
    FakeHttpServer server([](const HttpExchange& r) { return HttpReply{.body = r.header("Host")}; });
    host::http_remap_host("stats.example.invalid", "127.0.0.1", server.port());
    auto got = Fetch({.url = "http://stats.example.invalid:8080/app/boot/"});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->error, host::HTTP_OK);
    EXPECT_EQ(got->body, "stats.example.invalid:8080");
    EXPECT_EQ(got->url, "http://stats.example.invalid:8080/app/boot/");

    // An empty target with port 0 undoes the remap; .invalid is a reserved domain that does not
    // resolve, and the 5 s time-out bounds the wait.
    host::http_remap_host("stats.example.invalid", "", 0);
    auto unmapped = Fetch({.url = "http://stats.example.invalid/", .timeout = 5});
    ASSERT_TRUE(unmapped.has_value());
    EXPECT_NE(unmapped->error, host::HTTP_OK);  // no such host
}

TEST_F(Http, RedirectsAreFollowedUnlessTurnedOff) {
    FakeHttpServer server([](const HttpExchange& r) {
        // /old answers 302 with a relative Location; when it is followed, the response reports the
        // final URL and the body served at /new.
        if (r.path() == "/old") return HttpReply{.status = 302, .headers = {{"Location", "/new"}}};
        return HttpReply{.body = "at " + r.path()};
    });
    auto followed = Fetch({.url = server.url("/old")});
    ASSERT_TRUE(followed.has_value());
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "at /new");
    EXPECT_EQ(followed->url, server.url("/new"));
    // With follow_redirects off, the 302 itself is the answer and its Location header can be read.
    auto kept = Fetch({.url = server.url("/old"), .follow_redirects = false});
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->status, 302);
    EXPECT_EQ(kept->header("Location"), "/new");
}

TEST_F(Http, CancelledRequestsNeverCallBackAndManyRunTogether) {
    FakeHttpServer server([](const HttpExchange& r) {
        // /slow waits 300 ms, so the cancel comes before any answer; every other path answers in
        // 20 ms.
        return HttpReply{.body = r.target, .delay_ms = r.path() == "/slow" ? 300 : 20};
    });
    int cancelled_calls = 0;
    uint64_t id = host::http_start({.url = server.url("/slow")}, [&](const host::HttpResponse&) { ++cancelled_calls; });
    // A started request has a nonzero id, which is what http_cancel takes.
    EXPECT_NE(id, 0u);
    host::http_cancel(id);
    host::http_cancel(id);      // twice is harmless
    host::http_cancel(999999);  // unknown too

    std::vector<std::string> bodies;
    // Sixteen requests are in flight at once, each answering with its own target; the wait ends
    // once all 16 callbacks have run.
    for (int i = 0; i < 16; ++i)
        host::http_start({.url = server.url("/n" + std::to_string(i))},
                         [&](const host::HttpResponse& r) { bodies.push_back(r.body); });
    RunUntil([&] { return bodies.size() == 16; });
    EXPECT_EQ(bodies.size(), 16u);
    // A further 500 ms of loop passes outlasts the 300 ms the cancelled request's server takes, so
    // a callback for it would have come by now.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) host::run_once(0.01);
    EXPECT_EQ(cancelled_calls, 0);
    EXPECT_EQ(host::http_pending(), 0);
}

TEST_F(Http, ExchangeBlocksOnTheCallingThreadWithoutTheLoop) {
    FakeHttpServer server([](const HttpExchange& r) {
        // The server answers 500 with a timestamp header and echoes the posted body.
        return HttpReply{.status = 500, .headers = {{"Req-Timestamp", "12"}}, .body = "echo " + r.body};
    });
    const host::HttpResponse r = host::http_exchange(
        {.method = "POST", .url = server.url("/gateway.php"), .headers = {{"REQ-AUTHKEY", "ab"}}, .body = "x", .timeout = 5});
    EXPECT_EQ(r.error, host::HTTP_OK);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.header("req-timestamp"), "12");
    EXPECT_EQ(r.body, "echo x");
    ASSERT_EQ(server.requests().size(), 1u);
    // The server finds the header under a name differing only in case from the one sent.
    EXPECT_EQ(server.requests()[0].header("Req-Authkey"), "ab");
    EXPECT_FALSE(host::run_once(0));  // nothing was posted to the loop

    // The blocking path has the same failure cases: a stall past 0.2 s is a time-out, and a body
    // cut short is an error with an empty body rather than the part that arrived.
    FakeHttpServer stalling([](const HttpExchange&) { return HttpReply{.body = "late", .delay_ms = 3000}; });
    EXPECT_EQ(host::http_exchange({.url = stalling.url("/"), .timeout = 0.2}).error, host::HTTP_ERR_TIMEOUT);
    FakeHttpServer cutting([](const HttpExchange&) { return HttpReply{.body = std::string(1000, 'b'), .cut_body = true}; });
    const host::HttpResponse cut = host::http_exchange({.url = cutting.url("/")});
    EXPECT_NE(cut.error, host::HTTP_OK);
    EXPECT_TRUE(cut.body.empty());
}

TEST_F(Http, HttpsPeersAreVerifiedAgainstTheCaFile) {
    // Only ca's certificate goes into ca.pem; the stranger issues the untrusted server's
    // certificate, so that server's TLS error comes from the chain check.
    testsupport::TestCa ca;
    testsupport::TestCa stranger("Somebody Else");
    testsupport::TempDir dir;
    dir.write("ca.pem", ca.certificate_pem());
    auto handler = [](const HttpExchange& r) { return HttpReply{.body = "secure " + r.path()}; };
    FakeHttpServer trusted(handler, ca.issue_server());
    FakeHttpServer untrusted(handler, stranger.issue_server());
    ASSERT_EQ(trusted.url("/").rfind("https://", 0), 0u);

    // Through the setting, then through the explicit file (which wins over the setting).
    ASSERT_TRUE(host::settings_set(host::kSettingCaFile, dir.file("ca.pem")));
    EXPECT_EQ(host::http_exchange({.url = trusted.url("/a")}).body, "secure /a");
    EXPECT_EQ(host::http_exchange({.url = untrusted.url("/a")}).error, host::HTTP_ERR_TLS);
    auto async = Fetch({.url = trusted.url("/b")});
    ASSERT_TRUE(async.has_value());
    EXPECT_EQ(async->body, "secure /b");
    // Resetting the settings drops the CA setting, so the next success rests only on
    // http_set_ca_file.
    host::settings_reset();
    host::http_set_ca_file(dir.file("ca.pem"));
    EXPECT_EQ(host::http_exchange({.url = trusted.url("/c")}).body, "secure /c");
    // A name the certificate does not carry fails the host-name check.
    host::http_remap_host("gateway.invalid", "127.0.0.1", trusted.port());
    EXPECT_EQ(host::http_exchange({.url = "https://gateway.invalid:" + std::to_string(trusted.port()) + "/"}).error,
              host::HTTP_ERR_TLS);
}

// The settings file's remap sends a name to a server on the loopback (an explicit remap of the
// same name wins), and the server's certificate is still checked against the name.
TEST_F(Http, TheRemapSettingSendsANameElsewhereAndItsCertificateIsChecked) {
    testsupport::TestCa ca;
    testsupport::TempDir dir;
    dir.write("ca.pem", ca.certificate_pem());
    auto handler = [](const HttpExchange& r) { return HttpReply{.body = r.header("Host") + r.path()}; };
    // Both servers carry certificates for api.hub.test from the same CA, so which one answers
    // shows whether the setting or the explicit remap was used.
    FakeHttpServer named(handler, ca.issue_server({"api.hub.test"}));
    FakeHttpServer other(handler, ca.issue_server({"api.hub.test"}));
    ASSERT_TRUE(host::settings_set(host::kSettingCaFile, dir.file("ca.pem")));
    // The setting holds comma-separated name=host:port entries; both names lead to the same
    // server, but wrong.hub.test is not on its certificate, so it fails TLS while api.hub.test
    // passes.
    ASSERT_TRUE(host::settings_set(host::kSettingHttpHostRemap, "api.hub.test=127.0.0.1:" + std::to_string(named.port()) +
                                                                    ",wrong.hub.test=127.0.0.1:" +
                                                                    std::to_string(named.port())));
    auto got = Fetch({.url = "https://api.hub.test/user/me"});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->error, host::HTTP_OK);
    EXPECT_EQ(got->body, "api.hub.test/user/me");
    EXPECT_EQ(named.requests().size(), 1u);
    auto wrong = Fetch({.url = "https://wrong.hub.test/"});
    ASSERT_TRUE(wrong.has_value());
    EXPECT_EQ(wrong->error, host::HTTP_ERR_TLS);

    // An explicit remap of the same name sends the request to the other server; the remap is then
    // undone and the settings reset so nothing carries into later tests.
    host::http_remap_host("api.hub.test", "127.0.0.1", other.port());
    EXPECT_EQ(host::http_exchange({.url = "https://api.hub.test/b"}).body, "api.hub.test/b");
    EXPECT_EQ(other.requests().size(), 1u);
    host::http_remap_host("api.hub.test", "", 0);
    host::settings_reset();
}

// A request's loop time-out runs on the main loop's clock: on the virtual clock it passes only
// when the loop's time does, cancels the transfer and answers with the platform's time-out code.
TEST_F(Http, TheLoopTimeOutFollowsTheLoopsClockAndCancelsTheTransfer) {
    FakeHttpServer server([](const HttpExchange&) { return HttpReply{.body = "late", .delay_ms = 60000}; });
    // The loop switches to a virtual clock set to a fixed start; its time moves only when
    // run_virtual_until advances it.
    host::clock_set_virtual(true, 1000000000000LL);
    std::vector<host::HttpResponse> got;
    // With .timeout = 0, the server's 60 s delay can only be ended by the 2 s loop time-out.
    host::http_start({.url = server.url("/slow"), .timeout = 0, .loop_timeout = 2},
                     [&](const host::HttpResponse& r) { got.push_back(r); });
    ASSERT_TRUE(server.wait_for_requests(1));
    // 1.999 virtual seconds is 1 ms short of the time-out, so nothing has arrived; the next 1 ms
    // reaches exactly 2 s and the time-out answer is delivered.
    host::run_virtual_until(host::clock_now_us() + 1999000);
    EXPECT_TRUE(got.empty());
    host::run_virtual_until(host::clock_now_us() + 1000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].error, host::HTTP_ERR_TIMEOUT);
    EXPECT_EQ(got[0].code, host::kHttpCodeTimedOut);
    EXPECT_EQ(got[0].description, "The request timed out.");
    EXPECT_EQ(host::http_pending(), 0);
    // Ten more virtual seconds bring no second callback, so the timed-out request answers only
    // once.
    host::run_virtual_until(host::clock_now_us() + 10000000);
    EXPECT_EQ(got.size(), 1u);

    // An answer before the time-out is delivered once and the timer then does nothing.
    FakeHttpServer quick([](const HttpExchange&) { return HttpReply{.body = "quick"}; });
    got.clear();
    host::http_start({.url = quick.url("/"), .loop_timeout = 2}, [&](const host::HttpResponse& r) { got.push_back(r); });
    // The loop runs without moving its clock while the answer travels.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.empty() && std::chrono::steady_clock::now() < end) {
        // Running the loop up to the current time leaves the clock where it is, and the 1 ms real
        // sleep gives the server thread time to answer; the 10 s cap is real time.
        host::run_virtual_until(host::clock_now_us());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, "quick");
    EXPECT_EQ(got[0].code, host::kHttpCodeNone);
    // Five virtual seconds, more than twice the 2 s time-out, pass with no second callback.
    host::run_virtual_until(host::clock_now_us() + 5000000);
    EXPECT_EQ(got.size(), 1u);
}

// A server in another thread that answers after a real delay, on a virtual clock that waits for
// outside work: the loop time-out of 5 s does not pass while the transfer waits, and the answer
// arrives with the clock where the request left it.
TEST_F(Http, AVirtualClockThatWaitsForOutsideWorkLetsASlowServerAnswer) {
    FakeHttpServer server([](const HttpExchange&) { return HttpReply{.body = "late", .delay_ms = 200}; });
    host::clock_set_virtual(true, 1000000000000LL);
    host::clock_set_wait_for_outside(true);
    // A frame timer, as the game has, that keeps the clock jumping.
    struct Ticks {
        int count = 0;
    } ticks;
    // The timer first fires 0.066 s from now and repeats every 0.066 s; its callback reaches ticks
    // through the void pointer.
    host::timer_create(host::clock_now_seconds() + 0.066, 0.066,
                       [](host::LoopTimer*, void* c) { ++static_cast<Ticks*>(c)->count; }, &ticks);
    const int64_t start = host::clock_now_us();
    std::vector<host::HttpResponse> got;
    host::http_start({.url = server.url("/slow"), .timeout = 0, .loop_timeout = 5},
                     [&](const host::HttpResponse& r) { got.push_back(r); });
    RunUntil([&] { return !got.empty(); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, "late");
    EXPECT_EQ(got[0].code, host::kHttpCodeNone);
    // Although 200 ms of real time passed, the clock stayed at start and the frame timer never
    // fired.
    EXPECT_EQ(host::clock_now_us(), start) << "the clock stood while the server took its time";
    EXPECT_EQ(ticks.count, 0);
    EXPECT_EQ(host::http_pending(), 0);
    // With nothing waiting the clock jumps from timer to timer again.
    const int before = ticks.count;
    // Each run_once(0) with nothing outstanding moves the clock to the next timer, so ten calls
    // fire the frame timer ten times.
    for (int i = 0; i < 10; ++i) host::run_once(0);
    EXPECT_EQ(ticks.count, before + 10);
}

TEST_F(Http, FailuresCarryThePlatformsCodeAndDescription) {
    testsupport::TestCa ca, stranger("Somebody Else");
    testsupport::TempDir dir;
    dir.write("ca.pem", ca.certificate_pem());
    host::http_set_ca_file(dir.file("ca.pem"));
    FakeHttpServer untrusted([](const HttpExchange&) { return HttpReply{}; }, stranger.issue_server());
    FakeHttpServer plain([](const HttpExchange& r) {
        // The body is 64 bytes; /cut stops it partway, which reads as a lost connection, and the
        // max_body of 10 below makes the full 64 bytes too large.
        HttpReply reply{.body = std::string(64, 'z')};
        reply.cut_body = r.path() == "/cut";
        return reply;
    });
    int closed_port;
    {
        FakeHttpServer gone;
        closed_port = gone.port();
    }
    // The first case, a plain success, carries kHttpCodeNone and an empty description.
    struct Case {
        host::HttpRequest request;
        int code;
        const char* description;
    } cases[] = {
        {{.url = plain.url("/")}, host::kHttpCodeNone, ""},
        {{.url = "http://127.0.0.1:" + std::to_string(closed_port) + "/"}, host::kHttpCodeCannotConnectToHost,
         "Could not connect to the server."},
        {{.url = untrusted.url("/")}, host::kHttpCodeServerCertificateUntrusted,
         "The certificate for this server is invalid."},
        {{.url = plain.url("/"), .max_body = 10}, host::kHttpCodeDataLengthExceedsMaximum,
         "The resource exceeds the maximum size."},
        {{.url = plain.url("/cut")}, host::kHttpCodeNetworkConnectionLost, "The network connection was lost."},
        {{.url = "ftp://127.0.0.1/"}, host::kHttpCodeUnsupportedURL, "unsupported URL"},
    };
    // Each case runs twice, through the loop with Fetch and blocking with http_exchange, and both
    // must give the same code; only the loop path's description is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.url);
        auto got = Fetch(c.request);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->code, c.code);
        EXPECT_EQ(got->description, c.description);
        EXPECT_EQ(host::http_exchange(c.request).code, c.code);
    }
}

}  // namespace

namespace {

// A URL cache that answers the addresses it holds and records what it is asked and offered.
class RecordingCache : public host::HttpUrlCache {
public:
    // Every lookup is logged as method, URL and cache_policy, hit or miss; a hit builds a 200
    // answer from the held body. The mutex guards held, asked and offered against concurrent
    // calls.
    std::optional<host::HttpResponse> cached_response(const host::HttpRequest& request) override {
        std::lock_guard<std::mutex> lock(mutex);
        asked.push_back(request.method + " " + request.url + " " + std::to_string(request.cache_policy));
        auto it = held.find(request.url);
        if (it == held.end()) return std::nullopt;
        host::HttpResponse r;
        r.status = 200;
        r.url = request.url;
        r.body = it->second;
        return r;
    }
    // Only the URL and body offered are recorded; nothing goes into held, so an offered answer is
    // never served later.
    void store_cached_response(const host::HttpResponse& response, const host::HttpRequest& request) override {
        std::lock_guard<std::mutex> lock(mutex);
        offered.push_back(request.url + " " + response.body);
    }
    std::mutex mutex;
    std::map<std::string, std::string> held;
    std::vector<std::string> asked, offered;
};

TEST_F(Http, TheUrlCacheAnswersInPlaceOfTheLoadAndIsOfferedEveryCompletedAnswer) {
    FakeHttpServer server([](const HttpExchange& r) {
        if (r.path() == "/missing") return HttpReply{404, {}, "no", 0, false};
        return HttpReply{200, {}, "net " + r.path(), 0, false};
    });
    auto cache = std::make_shared<RecordingCache>();
    cache->held[server.url("/held")] = "from the cache";
    host::http_set_url_cache(cache);
    EXPECT_EQ(host::http_url_cache(), cache);

    host::HttpRequest held;
    held.url = server.url("/held");
    // cache_policy 2 reaches the cache unchanged, as the log shows; both paths answer /held from
    // the cache and the server sees no request.
    held.cache_policy = 2;
    EXPECT_EQ(Fetch(held)->body, "from the cache");
    EXPECT_EQ(host::http_exchange(held).body, "from the cache");
    EXPECT_EQ(server.request_count(), 0u);

    host::HttpRequest fresh;
    fresh.url = server.url("/fresh");
    // Misses go to the network; the 200 answers for /fresh and /sync are offered to the cache, the
    // 404 for /missing is not.
    EXPECT_EQ(Fetch(fresh)->body, "net /fresh");
    fresh.url = server.url("/sync");
    EXPECT_EQ(host::http_exchange(fresh).body, "net /sync");
    fresh.url = server.url("/missing");
    EXPECT_EQ(Fetch(fresh)->status, 404);
    // A load that skips the cache is neither looked up nor offered.
    host::HttpRequest skip;
    skip.url = server.url("/skip");
    skip.use_url_cache = false;
    EXPECT_EQ(host::http_exchange(skip).body, "net /skip");

    // The log holds two lookups for /held, one from each path, one for each miss and none for
    // /skip; an unset cache_policy arrives as 0.
    EXPECT_EQ(cache->asked, (std::vector<std::string>{"GET " + server.url("/held") + " 2", "GET " + server.url("/held") + " 2",
                                                      "GET " + server.url("/fresh") + " 0", "GET " + server.url("/sync") + " 0",
                                                      "GET " + server.url("/missing") + " 0"}));
    EXPECT_EQ(cache->offered, (std::vector<std::string>{server.url("/fresh") + " net /fresh", server.url("/sync") + " net /sync"}));

    // A cancelled answer from the cache never calls back; without a cache the load goes out.
    bool called = false;
    // The cancel comes straight after the start, before the loop runs, so the cache's answer,
    // though at hand, is never delivered.
    host::http_cancel(host::http_start(held, [&](const host::HttpResponse&) { called = true; }));
    host::http_set_url_cache(nullptr);
    // With the cache removed, /held goes to the network and the server's body comes back.
    EXPECT_EQ(Fetch(held)->body, "net /held");
    EXPECT_FALSE(called);
}

}  // namespace
