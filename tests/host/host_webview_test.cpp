/*
 * Drives host::WebView against a local fake HTTP server and checks what its delegate is asked and
 * told. Every navigation, redirects included, passes the delegate's policy check before loading,
 * and start, finish and fail events follow it. The WebView fixture resets the run loop and the
 * HTTP layer around each test, and Settle turns the loop until the load ends; the Recorder
 * delegate logs each policy question as the URL and its navigation type. Further tests cover HTML
 * strings, time-outs on the wall clock and on the loop's virtual clock, the URL cache, posted page
 * requests, scroll offsets, link resolution and touch coordinates in nested views.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "host/host_http.h"
#include "host/host_runloop.h"
#include "host/host_webview.h"
#include "support/http_server.h"

namespace host_webview_test {

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpExchange;
using testsupport::HttpReply;

// Records what the web view asks and tells, and refuses the URLs it is told to.
struct Recorder : host::WebViewDelegate {
    // asked holds one "url type" entry per policy question; events holds start, finish and "fail
    // code" in the order they arrive.
    std::vector<std::string> asked, events;
    std::string refuse;
    bool webViewShouldStartLoadWithRequest(host::WebView*, const std::string& url, int type) override {
        asked.push_back(url + " " + std::to_string(type));
        // An empty refuse allows every URL; otherwise any URL containing it as a substring is
        // refused.
        return refuse.empty() || url.find(refuse) == std::string::npos;
    }
    void webViewDidStartLoad(host::WebView*) override { events.push_back("start"); }
    void webViewDidFinishLoad(host::WebView*) override { events.push_back("finish"); }
    void webViewDidFailLoadWithError(host::WebView*, int error) override { events.push_back("fail " + std::to_string(error)); }
};

class WebView : public ::testing::Test {
protected:
    void SetUp() override {
        host::loop_reset();
        host::http_reset();
        web.delegate = &recorder;
    }
    void TearDown() override {
        // Stopping first keeps a load still in flight from reaching the recorder after the HTTP
        // layer and the loop are reset.
        web.stop_loading();
        host::http_reset();
        host::loop_reset();
    }
    void Settle() {
        // Turns the loop in 10 ms steps until the load ends, giving up after five wall-clock
        // seconds so a stuck load fails the test instead of hanging it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (web.loading() && std::chrono::steady_clock::now() < end) host::run_once(0.01);
    }

    FakeHttpServer server{[](const HttpExchange& r) {
        // /old redirects to /new, and /away redirects to the relative "blocked/x", which resolves
        // against the server to /blocked/x; any other path answers with its own path in the body.
        if (r.path() == "/old") return HttpReply{302, {{"Location", "/new"}}, "", 0, false};
        if (r.path() == "/away") return HttpReply{301, {{"Location", "blocked/x"}}, "", 0, false};
        return HttpReply{200, {}, "page " + r.path(), 0, false};
    }};
    host::WebView web;
    Recorder recorder;
};

TEST_F(WebView, EveryNavigationGoesThroughThePolicyRedirectsToo) {
    web.load_request(server.url("/old"));
    Settle();
    // A load_request is asked with type 5 both for itself and for the redirect it follows, and
    // only one start and one finish are reported across the redirect.
    EXPECT_EQ(recorder.asked, (std::vector<std::string>{server.url("/old") + " 5", server.url("/new") + " 5"}));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(web.url(), server.url("/new"));
    EXPECT_EQ(web.content(), "page /new");

    web.navigate(server.url("/link"));
    Settle();
    // A navigation made through navigate is asked with type 0.
    EXPECT_EQ(recorder.asked.back(), server.url("/link") + " 0");
}

TEST_F(WebView, RefusedNavigationsDoNotLoad) {
    recorder.refuse = "blocked";
    web.load_request(server.url("/blocked/page"));
    // A load the policy refuses is decided synchronously: nothing starts and no event is sent.
    EXPECT_FALSE(web.loading());
    EXPECT_TRUE(recorder.events.empty());
    web.load_request(server.url("/away"));  // its redirect is refused
    Settle();
    EXPECT_EQ(recorder.asked.back(), server.url("/blocked/x") + " 5");
    // Refusing the redirect fails the already started load with -999, which last_error_code
    // reports as kHttpCodeCancelled, and the server only ever receives the /away request.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "fail -999"}));
    EXPECT_EQ(web.last_error_code(), host::kHttpCodeCancelled);
    EXPECT_EQ(server.request_count(), 1u);
}

// A redirect is decided as coming from the page that answered with it; a link as coming from the
// page shown.
TEST_F(WebView, NavigationsKnowTheDocumentTheyComeFrom) {
    std::vector<std::string> sources;
    struct Source : Recorder {
        std::vector<std::string>* sources = nullptr;
        bool webViewShouldStartLoadWithRequest(host::WebView* w, const std::string& url, int type) override {
            // Notes the source the web view names for this decision, then leaves the decision to
            // Recorder.
            sources->push_back(w->navigation_source());
            return Recorder::webViewShouldStartLoadWithRequest(w, url, type);
        }
    } source;
    source.sources = &sources;
    web.delegate = &source;
    web.load_request(server.url("/old"));
    Settle();
    web.navigate(server.url("/link"));
    Settle();
    // The first load has no source, the redirect comes from /old, and the later link comes from
    // /new, the page shown at that point.
    EXPECT_EQ(sources, (std::vector<std::string>{"", server.url("/old"), server.url("/new")}));
}

TEST_F(WebView, ScriptsAreRecordedInTheOrderEvaluated) {
    // evaluate_script returns an empty string and only records the text.
    EXPECT_EQ(web.evaluate_script("a()"), "");
    web.evaluate_script("b('x')");
    EXPECT_EQ(web.evaluated_scripts(), (std::vector<std::string>{"a()", "b('x')"}));
}

// HTML text shows as "about:blank" after the policy allowed it, finishing on the loop; a load
// stopped or replaced before then never finishes.
TEST_F(WebView, HtmlTextLoadsAsABlankPage) {
    web.load_html_string("<p>local</p>");
    // The policy question and the start event come synchronously from load_html_string; the finish
    // waits for a loop turn.
    EXPECT_TRUE(web.loading());
    EXPECT_EQ(recorder.asked, std::vector<std::string>{"about:blank 5"});
    EXPECT_EQ(recorder.events, std::vector<std::string>{"start"});
    host::run_once(0);
    EXPECT_FALSE(web.loading());
    EXPECT_EQ(web.url(), "about:blank");
    EXPECT_EQ(web.content(), "<p>local</p>");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "finish"}));

    web.load_html_string("<p>stopped</p>");
    // This load is stopped, and the next two replace one another before the loop turns, so only
    // the last one finishes, making two finishes in all.
    web.stop_loading();
    web.load_html_string("<p>replaced</p>");
    web.load_html_string("<p>last</p>");
    host::run_once(0);
    EXPECT_EQ(web.content(), "<p>last</p>");
    EXPECT_EQ(recorder.events.back(), "finish");
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "finish"), 2);

    recorder.refuse = "about:blank";
    web.load_html_string("<p>refused</p>");
    host::run_once(0);
    // A refused about:blank leaves the previous content in place.
    EXPECT_EQ(web.content(), "<p>last</p>");
    {
        host::WebView gone;
        // The view is destroyed while its HTML load still waits for the loop; the run_once that
        // follows must deliver nothing to it.
        gone.load_html_string("<p>never</p>");
    }
    host::run_once(0);  // a web view that went hears nothing
}

TEST_F(WebView, RequestsCarryTheirTimeOut) {
    FakeHttpServer slow([](const HttpExchange&) { return HttpReply{200, {}, "late", 3000, false}; });
    // The slow server answers too late for the 0.2-second time-out, so the load ends with
    // HTTP_ERR_TIMEOUT; the time-out and cache policy can be read from the view while the load
    // runs.
    web.load_request(slow.url("/"), 0.2, host::kUrlCacheReloadIgnoringLocalData);
    EXPECT_EQ(web.request_timeout(), 0.2);
    EXPECT_EQ(web.request_cache_policy(), host::kUrlCacheReloadIgnoringLocalData);
    Settle();
    EXPECT_EQ(recorder.events.back(), "fail " + std::to_string(host::HTTP_ERR_TIMEOUT));
}

// The scroll view has the web view's size and tells its delegate of every offset.
TEST_F(WebView, ScrollViewTellsItsDelegate) {
    struct Mover : host::ScrollViewDelegate {
        std::vector<float> seen;
        void scrollViewDidScroll(host::ScrollView* s) override {
            seen.push_back(s->content_offset().y);
            // Resetting the offset from inside the callback triggers one more callback, which is
            // why seen ends with 0.
            if (s->content_offset().y < 0) s->set_content_offset({0, 0});
        }
    } mover;
    host::WebView page(host::Rect{10, 20, 300, 200});
    host::ScrollView& s = page.scroll_view();
    // The scroll view's frame starts at the origin with the web view's size, not at the web view's
    // position 10, 20.
    EXPECT_EQ(s.frame, (host::Rect{0, 0, 300, 200}));
    s.delegate = &mover;
    s.set_content_offset({0, 40});
    s.set_content_offset({0, -5});
    EXPECT_EQ(mover.seen, (std::vector<float>{40, -5, 0}));
    EXPECT_EQ(s.content_offset().y, 0);
}

TEST(WebViewUrls, LinksResolveAgainstTheirPage) {
    struct Case {
        const char* base;
        const char* link;
        const char* url;
    } cases[] = {
        {"http://a.test/dir/page?x=1", "other", "http://a.test/dir/other"},
        {"http://a.test/dir/page", "/root", "http://a.test/root"},
        {"http://a.test", "here", "http://a.test/here"},
        {"http://a.test?q=1", "here", "http://a.test/here"},
        {"https://a.test/x", "//b.test/y", "https://b.test/y"},
        {"http://a.test/x", "https://c.test/", "https://c.test/"},
    };
    // A relative link replaces the last path segment and drops the query; a leading slash starts
    // at the host root; a base without a path acts as "/"; a scheme-relative link keeps the base's
    // https; an absolute link is returned unchanged.
    for (const Case& c : cases) EXPECT_EQ(host::url_resolve(c.base, c.link), c.url) << c.base << " + " << c.link;
}

TEST(Views, TouchesMeetViewsInTheirOwnCoordinates) {
    auto window = std::make_shared<host::View>(host::Rect{0, 0, 480, 320});
    auto panel = std::make_shared<host::View>(host::Rect{100, 50, 200, 100});
    auto button = std::make_shared<host::ImageView>(host::Rect{10, 10, 20, 20});
    window->add_subview(panel);
    panel->add_subview(button);
    host::Touch t{{115, 65}};
    // Each ancestor's origin is subtracted in turn: 115 - 100 - 10 = 5 and 65 - 50 - 10 = 5.
    host::Point p = t.location_in_view(button.get());
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.y, 5);
    EXPECT_TRUE(button->point_inside(p));
    // 99 - 100 - 10 = -11, which lies left of the button.
    EXPECT_FALSE(button->point_inside(host::Touch{{99, 65}}.location_in_view(button.get())));
    panel->remove_from_superview();
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_TRUE(window->subviews().empty());
    // Removing the panel detaches only the panel; the button stays its subview.
    EXPECT_EQ(button->superview(), panel.get());
}

}  // namespace

namespace {

// The process's URL cache sees each page load with the page's cache policy and may answer it.
TEST_F(WebView, PageLoadsGoThroughTheUrlCacheWithTheirPolicy) {
    struct Cache : host::HttpUrlCache {
        std::vector<int> policies;
        // This cache answers every request and records the request's cache policy.
        std::optional<host::HttpResponse> cached_response(const host::HttpRequest& request) override {
            policies.push_back(request.cache_policy);
            host::HttpResponse r;
            r.status = 200;
            r.body = "cached";
            return r;
        }
        void store_cached_response(const host::HttpResponse&, const host::HttpRequest&) override {}
    };
    auto cache = std::make_shared<Cache>();
    host::http_set_url_cache(cache);
    web.load_request(server.url("/page"), 10, host::kUrlCacheReloadIgnoringLocalData);
    Settle();
    EXPECT_EQ(web.content(), "cached");
    EXPECT_EQ(cache->policies, std::vector<int>{host::kUrlCacheReloadIgnoringLocalData});
    // The cached answer serves the page even under the reload-ignoring-local-data policy, and the
    // server never receives a request.
    EXPECT_EQ(server.request_count(), 0u);
}

}  // namespace

namespace {

// A page request carries its method, body and header fields on its first navigation only: the
// redirect that follows is a plain navigation of its own.
TEST_F(WebView, PageRequestsPostTheirBodyAndHeaderFields) {
    host::WebView::PageRequest request;
    request.url = server.url("/old");
    request.method = "POST";
    request.body = "mq_webview={\"a\":\"b&c d\"}";
    request.headers = {{"X-Page", "one"}};
    request.timeout = 15;
    web.load_request(request);
    Settle();
    EXPECT_EQ(web.request_timeout(), 15);
    EXPECT_EQ(web.content(), "page /new");
    const std::vector<HttpExchange> sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    // The body holds quotes, an ampersand and a space, and must arrive byte for byte.
    EXPECT_EQ(sent[0].body, request.body);
    EXPECT_EQ(sent[0].header("X-Page"), "one");
    EXPECT_EQ(sent[1].method, "GET");
    // The redirect to /new is sent as GET and without the X-Page header.
    EXPECT_EQ(sent[1].header("X-Page"), "");

    web.load_request(server.url("/plain"));
    Settle();
    // A later plain load must not inherit the earlier POST.
    EXPECT_EQ(server.requests().back().method, "GET") << "a plain load after it";
}

}  // namespace

// A page load's time-out on the loop's clock: the load fails with the platform's time-out code
// when the virtual clock passes it, whatever the wall clock says.
TEST(WebViewTimeOut, APageThatDoesNotAnswerFailsWhenTheLoopsClockPassesItsTimeOut) {
    host::loop_reset();
    host::http_reset();
    // Switches the loop to a virtual clock, so time advances only when the test runs the loop
    // forward.
    host::clock_set_virtual(true, 1000000);
    {
        // The server holds its answer for ten minutes, so only the loop time-out can end the load.
        FakeHttpServer slow{[](const HttpExchange&) { return HttpReply{200, {}, "late", 10 * 60 * 1000, false}; }};
        Recorder recorder;
        host::WebView web;
        web.delegate = &recorder;
        host::WebView::PageRequest request;
        request.url = slow.url("/never");
        // loop_timeout is measured on the loop's clock: 4 seconds, that is 4000000 microseconds.
        request.loop_timeout = 4;
        web.load_request(request);
        // Waiting until the server has the request keeps the virtual clock from racing ahead of
        // the request being sent.
        ASSERT_TRUE(slow.wait_for_requests(1));
        host::run_virtual_until(host::clock_now_us() + 3900000);
        // At 3.9 seconds the load is still running, so only start has been reported.
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"start"}));
        // Another 0.2 seconds puts the clock at 4.1 seconds, past the time-out.
        host::run_virtual_until(host::clock_now_us() + 200000);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (web.loading() && std::chrono::steady_clock::now() < end) host::run_virtual_until(host::clock_now_us());
        ASSERT_EQ(recorder.events.size(), 2u);
        EXPECT_EQ(recorder.events[1].rfind("fail ", 0), 0u);
        EXPECT_EQ(web.last_error_code(), host::kHttpCodeTimedOut);
        EXPECT_EQ(web.last_error_description(), host::http_code_description(host::kHttpCodeTimedOut));
    }
    // The resets come after the scope so the server and the view are destroyed first, and the
    // virtual clock is switched off for the tests that follow.
    host::http_reset();
    host::loop_reset();
    host::clock_set_virtual(false, 0);
}

}  // namespace host_webview_test
