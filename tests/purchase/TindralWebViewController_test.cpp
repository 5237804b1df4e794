/*
 * Exercises the promotion page controller against a local fake web server, on a virtual clock set
 * to noon UTC. The PagesTest fixture fixes the time zone and maps the promotion host name to the
 * fake server's port. It also serves three small pages and puts the shared promotion singleton
 * into a known init state. Its helpers build server replies as JSON text, turn them into a
 * controller and wait until every page's web view stops loading. Table tests cover which entries a
 * reply keeps, the page request and its cookies, load accounting, the URL command scheme and
 * closing. A final run drives the whole promotion flow and the review pop-up, and each table row
 * clears the defaults that selection reads.
 */
#include "purchase/TindralWebViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_log.h"
#include "host/host_textinput.h"
#include "host/host_window.h"
#include "promo_pages_fixture.h"
#include "purchase/Tindral.h"
#include "purchase/TindralUtility.h"

namespace {

using testsupport::FakePromoServer;

// 15 March 2026, 12:00 UTC.
const int64_t kNoon = 1773576000;
// Seconds in a day, used with kNoon both to move the virtual clock and to date the marks that
// selection reads.
const int64_t kDay = 86400;

// Counts the delegate's appear and disappear calls, so closing tests can check that each is
// reported exactly once per run.
class Recorder : public TindralWebViewControllerDelegate {
public:
    void tindralWebViewDidAppear() override { ++appeared; }
    void tindralWebViewDidDisappear() override { ++disappeared; }
    int appeared = 0, disappeared = 0;
};

class PagesTest : public PromoPagesTest {
protected:
    // TZ is forced to UTC before the base setup, so day boundaries computed from saved dates fall
    // at UTC midnight; the old value is kept for TearDown. The virtual clock takes microseconds,
    // hence kNoon * 1000000.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz) saved_tz_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
        PromoPagesTest::SetUp();
        host::clock_set_virtual(true, kNoon * 1000000);
        MakeWindow(568, 320);
        const std::string port = plain.host_port().substr(plain.host_port().rfind(':') + 1);
        host::http_remap_host("www.promo-test.test", "127.0.0.1", std::stoi(port));
        plain.set_page("/p1", "<html>one</html>");
        plain.set_page("/p2", "<html>two</html>");
        plain.set_page("/p3", "<html>three</html>");
        // getInstance hands back the shared controller, so every field set here is the state each
        // test starts from. Action "init" with show type -11 is what the plain event request
        // sends, and the selection table treats it as an init call.
        promo = Tindral::getInstance();
        promo->isUsingStagingURL = true;  // the plain test host and its cookie domain
        promo->action = "init";
        promo->showType = -11;
        promo->didString = "100000000042";
    }
    // Releases the controller and then the singleton before the base teardown. It then restores TZ
    // to its value before SetUp, or unsets it when there was none, and reapplies it with tzset.
    void TearDown() override {
        controller.reset();
        promo.reset();
        PromoPagesTest::TearDown();
        if (saved_tz_) setenv("TZ", saved_tz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

    static std::string Page(const std::string& path) { return "http://www.promo-test.test" + path; }

    // A reply of the entries with "show", "type" and a matching count.
    static std::string Reply(int show, int type, const std::vector<std::string>& entries, int count = -1) {
        std::string list;
        for (const std::string& e : entries) list += (list.empty() ? "" : ",") + e;
        return "{\"error\":0,\"show\":" + std::to_string(show) + ",\"type\":" + std::to_string(type) +
               ",\"count\":" + std::to_string(count < 0 ? static_cast<int>(entries.size()) : count) + ",\"webview\":[" + list + "]}";
    }
    // Builds one webview entry whose url is the path on the promotion host name, so its page
    // request is sent to the origin that gets the module's cookies.
    static std::string Entry(const std::string& kind, const std::string& pid, const std::string& path = "/p1",
                             const std::string& board = "custom") {
        return "{\"webview_type\":\"" + kind + "\",\"pid\":\"" + pid + "\",\"board\":\"" + board + "\",\"url\":\"" + Page(path) + "\"}";
    }

    // Parses the reply with jansson, passes it to initWithWebViewData and releases the parsed
    // object after the call. A null result is how selection says that nothing is to be shown.
    std::shared_ptr<TindralWebViewController> Make(const std::string& reply) {
        json_t* r = json_loads(reply.c_str(), 0, nullptr);
        EXPECT_NE(r, nullptr) << reply;
        auto c = TindralWebViewController::initWithWebViewData(r);
        json_decref(r);
        return c;
    }
    // Lists the pid of each kept page in order, with "?" for a page without one, so a table row
    // can compare the selection as a vector. A null controller gives an empty list.
    std::vector<std::string> Pids(const std::shared_ptr<TindralWebViewController>& c) {
        std::vector<std::string> out;
        if (c)
            for (auto& v : c->viewList) out.push_back(v->pid.value_or("?"));
        return out;
    }
    // Opens the controller with a recording delegate.
    void Open(const std::string& reply) {
        // ASSERT_TRUE inside a void helper returns only from Open, so the calling test carries on
        // after a failed Make.
        controller = Make(reply);
        ASSERT_TRUE(controller);
        controller->delegate = recorder;
        controller->openFirstWebView();
    }
    // A page counts as on screen while the root view is its superview.
    bool OnScreen(size_t i) const { return controller->viewList.at(i)->superview() == root->view().get(); }
    // Waits until no page's web view reports loading, and fails the expectation when RunUntil
    // returns false.
    void Loaded() {
        EXPECT_TRUE(RunUntil([&] {
            for (auto& v : controller->viewList)
                if (v->webView->loading()) return false;
            return true;
        }));
    }
    // Removes the show date, both off-auto dates and the saved PID list, then synchronizes, so
    // each table row selects from an empty store.
    static void ClearDefaults() {
        for (const char* key : {TindralWebViewController::kShowDateKey, TindralWebViewController::kCpiOffAutoDateKey,
                                TindralWebViewController::kMainOffAutoDateKey, TindralUtility::kPIDListKey})
            host::defaults_remove(key);
        host::defaults_synchronize();
    }
    // Dates are stored as real numbers of seconds; pids go through addPID, the same path the
    // controller uses.
    static void SetDate(const char* key, int64_t date) { host::defaults_set_real(key, static_cast<double>(date)); }
    static void SetPid(const std::string& pid, int64_t date) { TindralWebViewController::addPID(pid, static_cast<double>(date)); }

    // Left empty when TZ was unset before SetUp, which tells TearDown to unset it again.
    std::optional<std::string> saved_tz_;
    std::shared_ptr<Tindral> promo;
    std::shared_ptr<TindralWebViewController> controller;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

const int64_t kLastMonth = kNoon - 28 * kDay;  // 15 February: the same day of the month

// Each row clears the defaults, writes the row's marks, sets the request's action and show type on
// the singleton, then checks which pids the reply keeps. An empty expected list also means Make
// returns null.
TEST_F(PagesTest, TheSelectionTable) {
    struct Case {
        const char* name;
        std::function<void()> before;
        std::string reply;
        const char* action;
        int64_t showType;
        std::vector<std::string> pids;
    };
    // One entry of each kind that selection tells apart: main, cpi, fullbanner and other.
    const std::vector<std::string> three = {Entry("main", "m"), Entry("cpi", "c"), Entry("fullbanner", "f"), Entry("other", "o")};
    const std::vector<std::string> all = {"m", "c", "f", "o"};
    const std::function<void()> none = [] {};
    // Marks one hour before kNoon, so they fall on the current day: main through its own off-auto
    // date key, the other three through their pids. The rows expect only "o" to survive an init
    // call, c, f and o for button requests -12 and -13, and all four for -14.
    const std::function<void()> marks = [] {
        SetDate(TindralWebViewController::kMainOffAutoDateKey, kNoon - 3600);
        SetPid("c", kNoon - 3600);
        SetPid("f", kNoon - 3600);
        SetPid("o", kNoon - 3600);
    };
    // main and c are marked 28 days back and f a full day back, so no mark falls on the current
    // day and all four entries are kept.
    const std::function<void()> oldMarks = [] {
        SetDate(TindralWebViewController::kMainOffAutoDateKey, kLastMonth);
        SetPid("c", kLastMonth);
        SetPid("f", kNoon - kDay);
    };
    // In "a count mismatch" the reply states a count of 3 against four entries, and nothing is
    // kept.
    const Case cases[] = {
        {"show 0", none, Reply(0, 0, three), "init", -11, {}},
        {"show -1", none, Reply(-1, 0, three), "init", -11, {}},
        {"show missing", none, R"({"type":0,"count":0,"webview":[]})", "init", -11, {}},
        {"show 1", none, Reply(1, 0, three), "init", -11, all},
        {"a count mismatch", none, Reply(1, 0, three, 3), "init", -11, {}},
        {"type 0, the off-auto date today", [] { SetDate(TindralWebViewController::kCpiOffAutoDateKey, kNoon - 60); },
         Reply(1, 0, three), "init", -11, {}},
        {"type 0, the off-auto date the same day last month",
         [] { SetDate(TindralWebViewController::kCpiOffAutoDateKey, kLastMonth); }, Reply(1, 0, three), "init", -11, all},
        {"show 2 skips the whole-reply tests", [] { SetDate(TindralWebViewController::kCpiOffAutoDateKey, kNoon - 60); },
         Reply(2, 0, three), "init", -11, all},
        {"type 1, shown today", [] { SetDate(TindralWebViewController::kShowDateKey, kNoon - 60); }, Reply(1, 1, three), "init",
         -11, {}},
        {"type 1, shown yesterday", [] { SetDate(TindralWebViewController::kShowDateKey, kNoon - kDay); }, Reply(1, 1, three),
         "init", -11, all},
        {"marks in an init call", marks, Reply(1, 0, three), "init", -11, {"o"}},
        {"marks pass show 2's per-entry tests too", marks, Reply(2, 0, three), "init", -11, {"o"}},
        {"marks of another month or day", oldMarks, Reply(1, 0, three), "init", -11, all},
        {"marks in a type 1 reply: not an init call", marks, Reply(2, 1, three), "init", -11, all},
        {"marks in a notice request from a button", marks, Reply(1, 0, three), "button", -12, {"c", "f", "o"}},
        {"marks in an event request from a button", marks, Reply(1, 0, three), "button", -13, {"c", "f", "o"}},
        {"marks in a forced request", marks, Reply(1, 0, three), "button", -14, all},
        {"an entry without JSON text is skipped", none, Reply(1, 0, {"1", Entry("other", "o")}), "init", -11, {"o"}},
    };
    // The singleton's action and showType are set before Make in every row, because selection
    // reads them while building the controller.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDefaults();
        c.before();
        promo->action = c.action;
        promo->showType = c.showType;
        auto made = Make(c.reply);
        EXPECT_EQ(Pids(made), c.pids);
        // Selection returns null rather than an empty controller when nothing is kept.
        EXPECT_EQ(made != nullptr, !c.pids.empty());
    }
}

// A type 1 reply records a show date and is then held to one per calendar day, while type 0
// ignores that date.
TEST_F(PagesTest, ATypeOneReplyShowsOnceADay) {
    EXPECT_TRUE(Make(Reply(1, 1, {Entry("other", "o")})));
    EXPECT_FALSE(Make(Reply(1, 1, {Entry("other", "o")}))) << "the same day";
    EXPECT_TRUE(Make(Reply(1, 0, {Entry("other", "o")}))) << "type 0 is not affected";
    // kNoon plus 12 hours less one second is the last second of the same UTC day, so the reply
    // still counts as shown today.
    host::clock_set_virtual(true, (kNoon + 12 * 3600 - 1) * 1000000);  // 23:59:59
    EXPECT_FALSE(Make(Reply(1, 1, {Entry("other", "o")})));
    // Two seconds later the clock reads 00:00:01 of the next day.
    host::clock_advance_us(2 * 1000000);  // past midnight
    EXPECT_TRUE(Make(Reply(1, 1, {Entry("other", "o")})));
    host::clock_set_virtual(true, (kNoon + 12 * 3600 + 1 + 31 * kDay) * 1000000);  // the same day of a later month
    EXPECT_TRUE(Make(Reply(1, 1, {Entry("other", "o")})));
}

// The page is loaded with a POST whose body is mq_webview= followed by the entry's JSON as kept by
// the page, with no escaping.
TEST_F(PagesTest, ThePageRequestPostsTheEntryWithCookiesOnlyToTheOrigin) {
    // The pid holds &, + and a space, which form encoding would change, so finding it verbatim in
    // the body shows the body is sent raw.
    Open(Reply(1, 0, {R"({"webview_type":"other","pid":"a&b+c d","board":"custom","url":")" + Page("/p1") + "\"}"}));
    Loaded();
    const auto sent = plain.requests_of("/p1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].exchange.method, "POST");
    EXPECT_EQ(sent[0].exchange.body, "mq_webview=" + controller->viewList[0]->webViewJSON.value());
    EXPECT_NE(sent[0].exchange.body.find("a&b+c d"), std::string::npos) << "sent unescaped";
    EXPECT_EQ(sent[0].cookie("mq_did"), "100000000042");
    EXPECT_NE(sent[0].cookie("mq_libver"), "<none>");

    // The header fields go to the origin's hosts over its scheme only.
    const struct {
        const char* url;
        bool cookies;
    } cases[] = {{"http://promo-test.test/x", true},       {"http://www.promo-test.test/x", true},
                 {"http://WWW.Promo-Test.test:8080/x", true}, {"https://www.promo-test.test/x", false},
                 {"http://evil.test/x", false},              {"http://promo-test.test.evil.test/x", false},
                 {"http://xpromo-test.test/x", false},       {"http://evil.test/?promo-test.test", false},
                 {"http://promo-test.test@evil.test/x", false}, {"ftp://www.promo-test.test/x", false}};
    for (const auto& c : cases) {
        // A bare page with an empty frame and only urlString and webViewJSON set is enough to call
        // pageRequest.
        TindralView page(host::Rect{});
        page.urlString = c.url;
        page.webViewJSON = "{}";
        const host::WebView::PageRequest r = TindralWebViewController::pageRequest(page);
        const bool has = std::any_of(r.headers.begin(), r.headers.end(), [](const auto& h) { return h.first == "Cookie"; });
        EXPECT_EQ(has, c.cookies) << c.url;
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.body, "mq_webview={}");
    }
    // Over the wire: a page of another host hears none of the module's cookies.
    plain.reset();
    plain.set_page("/p1", "x");
    // An entry may leave out webview_type and pid and still be shown.
    Open(Reply(1, 0, {R"({"board":"custom","url":")" + plain.url("/p1") + "\"}"}));
    Loaded();
    ASSERT_EQ(plain.requests_of("/p1").size(), 1u);
    EXPECT_EQ(plain.requests_of("/p1")[0].exchange.header("Cookie"), "");
}

// Starts and finishes of a page's loads are counted, and the loading box stays shown until they
// balance. A failure hides the box and sets the count back to zero, and a load left pending is
// uncovered by a 15-second timer.
TEST_F(PagesTest, LoadAccounting) {
    Open(Reply(1, 0, {Entry("other", "o")}));
    Loaded();
    TindralView* page = controller->viewList[0].get();
    host::WebView* web = page->webView.get();
    ASSERT_TRUE(controller->loadingView);
    EXPECT_EQ(controller->loadingView->superview(), page);
    EXPECT_TRUE(controller->loadingView->hidden) << "hidden once the page finished";

    // addLoadingView shows the box again over the same page, so each block starts from a visible
    // box.
    controller->addLoadingView(1, page);
    controller->webViewDidStartLoad(web);
    controller->webViewDidStartLoad(web);
    controller->webViewDidFinishLoad(web);
    EXPECT_FALSE(controller->loadingView->hidden) << "two starts and one finish keep the box";
    controller->webViewDidFinishLoad(web);
    EXPECT_TRUE(controller->loadingView->hidden);

    controller->addLoadingView(1, page);
    controller->webViewDidStartLoad(web);
    // After a single start, the failure both hides the box and sets webViewLoads back to 0.
    controller->webViewDidFailLoadWithError(web, host::HTTP_ERR_CONNECT);
    EXPECT_TRUE(controller->loadingView->hidden) << "a failure hides it";
    EXPECT_EQ(controller->webViewLoads, 0);

    controller->addLoadingView(1, page);
    controller->webViewDidStartLoad(web);
    EXPECT_FALSE(controller->loadingView->hidden);
    // The fire date is compared exactly against the virtual clock. When the timer fires, the box
    // hides and the timer field is cleared to null.
    const double started = host::clock_now_seconds();
    ASSERT_NE(controller->loadRequestTimer, nullptr);
    EXPECT_DOUBLE_EQ(host::timer_fire_date(controller->loadRequestTimer), started + 15);
    ASSERT_TRUE(RunUntil([&] { return controller->loadingView->hidden; }));
    EXPECT_GE(host::clock_now_seconds(), started + 15) << "uncovered after 15 seconds";
    EXPECT_EQ(controller->loadRequestTimer, nullptr);
}

// Each row opens two fresh pages and asks whether a link click should load. Handled commands and
// the interwork scheme answer false, while ordinary addresses and unknown commands answer true;
// the row's check then inspects the defaults and the first page.
TEST_F(PagesTest, TheCommandTable) {
    struct Case {
        const char* url;
        bool load;
        std::function<void(TindralWebViewController&)> check;
    };
    const Case cases[] = {
        {"interwork://open?x", false, nullptr},
        {"http://elsewhere.test/", true, nullptr},
        {"nrvtindral://unknown?x", true, nullptr},
        {"nrvtindral://offauto?main|m", false,
         [](TindralWebViewController& t) {
             EXPECT_TRUE(host::defaults_number(TindralWebViewController::kMainOffAutoDateKey));
             EXPECT_TRUE(t.viewList[0]->closed());
         }},
        {"nrvtindral://offauto?cpi%7Cc9", false,
         [](TindralWebViewController& t) {
             EXPECT_TRUE(TindralUtility::getSavedDateWith("c9"));
             EXPECT_TRUE(t.viewList[0]->closed());
         }},
        {"nrvtindral://offauto?popupblock|b1", false,
         [](TindralWebViewController& t) {
             EXPECT_TRUE(TindralUtility::getSavedDateWith("b1"));
             EXPECT_FALSE(t.viewList[0]->closed());
         }},
        {"nrvtindral://offauto?cpi", false, [](TindralWebViewController& t) { EXPECT_FALSE(t.viewList[0]->closed()); }},
        {"nrvtindral://offauto?cpi|a|b", false,
         [](TindralWebViewController& t) {
             EXPECT_FALSE(TindralUtility::getSavedDateWith("a"));
             EXPECT_FALSE(TindralUtility::getSavedDateWith("a|b"));
             EXPECT_FALSE(t.viewList[0]->closed());
         }},
        {"nrvtindral://offauto?other|x", false,
         [](TindralWebViewController& t) {
             EXPECT_FALSE(TindralUtility::getSavedDateWith("x"));
             EXPECT_FALSE(t.viewList[0]->closed());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ClearDefaults();
        Open(Reply(1, 0, {Entry("other", "o"), Entry("other", "o2", "/p2")}));
        Loaded();
        host::WebView* web = controller->viewList[0]->webView.get();
        EXPECT_EQ(controller->webViewShouldStartLoadWithRequest(web, c.url, host::kWebNavigationLinkClicked), c.load);
        if (c.check) c.check(*controller);
        // Every page is closed so the next row's Open starts with nothing on screen.
        controller->closeAllWebView();
    }
}

// What the system can open: web addresses and the schemes of the setting, as for the hub dialog.
TEST_F(PagesTest, GoBrowserOpensWhatTheSystemCanOpenAfterTheCall) {
    Open(Reply(1, 0, {Entry("other", "o")}));
    Loaded();
    host::WebView* web = controller->viewList[0]->webView.get();
    const size_t before = host::opened_urls().size();
    // Each of these is refused and opens nothing under the default setting: a script address, a
    // file address, a tel address and an empty target.
    const char* refused[] = {"nrvtindral://gobrowser?javascript:alert(1)", "nrvtindral://gobrowser?file:///etc/passwd",
                             "nrvtindral://gobrowser?tel:123", "nrvtindral://gobrowser?"};
    for (const char* url : refused) EXPECT_FALSE(controller->webViewShouldStartLoadWithRequest(web, url, 0)) << url;
    // The target is percent-decoded, with %3F and %3D becoming ? and =. It is opened only after
    // the delegate call has returned, once Settle runs the queued work.
    EXPECT_FALSE(controller->webViewShouldStartLoadWithRequest(web, "nrvtindral://gobrowser?https://store.test/app%3Fid%3D1", 0));
    EXPECT_EQ(host::opened_urls().size(), before) << "not inside the delegate call";
    Settle();
    ASSERT_EQ(host::opened_urls().size(), before + 1);
    EXPECT_EQ(host::opened_urls().back(), "https://store.test/app?id=1");

    // Adding tel to the openable schemes lets tel:123 through while file stays refused, so exactly
    // one more address opens.
    ASSERT_TRUE(host::settings_set(host::kSettingOpenUrlSchemes, "tel"));
    EXPECT_FALSE(controller->webViewShouldStartLoadWithRequest(web, "nrvtindral://gobrowser?tel:123", 0));
    EXPECT_FALSE(controller->webViewShouldStartLoadWithRequest(web, "nrvtindral://gobrowser?file:///etc/passwd", 0));
    Settle();
    ASSERT_EQ(host::opened_urls().size(), before + 2);
    EXPECT_EQ(host::opened_urls().back(), "tel:123");
}

// A fullscreen command stores the new address on the page and marks it full screen. Once that load
// ends, the flag is cleared, the container is hidden and the web view fills the 568 by 320 window,
// and the page has been fetched once by POST.
TEST_F(PagesTest, FullscreenLoadsTheNewAddressAndTurnsThePageOnce) {
    Open(Reply(1, 0, {Entry("other", "o")}));
    Loaded();
    TindralView* page = controller->viewList[0].get();
    EXPECT_FALSE(controller->webViewShouldStartLoadWithRequest(page->webView.get(), "nrvtindral://fullscreen?" + Page("/p2"), 0));
    EXPECT_TRUE(page->isFullScreen);
    EXPECT_EQ(page->urlString, Page("/p2"));
    Loaded();
    EXPECT_EQ(plain.requests_of("/p2").size(), 1u);
    EXPECT_EQ(plain.requests_of("/p2")[0].exchange.method, "POST");
    EXPECT_FALSE(page->isFullScreen);
    EXPECT_TRUE(page->containerView->hidden);
    EXPECT_EQ(page->webView->frame, (host::Rect{0, 0, 568, 320}));
    EXPECT_EQ(page->webView->content(), "<html>two</html>");
}

// For each point at which closeAllWebView comes (before the user closes any page, after some, or
// after all), a double call still gives one appear and one disappear report. currentViewIndex also
// ends equal to the page count.
TEST_F(PagesTest, ClosingAllPagesAtEachPointReportsEachCallOnce) {
    struct Case {
        const char* name;
        int pages;
        int userCloses;  // pages the user closes before closeAllWebView
        bool tick;       // the user ticks the box of the first page
    };
    const Case cases[] = {{"two, at once", 2, 0, false},   {"two, after the first", 2, 1, false},
                          {"two, after both", 2, 2, false}, {"two, the first ticked", 2, 1, true},
                          {"three, at once", 3, 0, false}, {"three, after two", 3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDefaults();
        // A fresh recorder for each row, since Open hands the controller whatever recorder is
        // current.
        recorder = std::make_shared<Recorder>();
        std::vector<std::string> entries;
        // Page i loads /p(i+1), so three pages use /p1 to /p3.
        for (int i = 0; i < c.pages; ++i) entries.push_back(Entry("other", "p" + std::to_string(i), "/p" + std::to_string(i + 1)));
        Open(Reply(1, 0, entries));
        Loaded();
        EXPECT_EQ(recorder->appeared, 1);
        EXPECT_TRUE(OnScreen(0));
        for (int i = 0; i < c.userCloses; ++i) {
            TindralView* page = controller->viewList[static_cast<size_t>(i)].get();
            // Ticking the first page's pop-up blocker box closes it like closeSelf and also saves
            // a date under its pid, which the row checks at the end through p0.
            if (i == 0 && c.tick) page->popupBlockerCheckBox->send_actions(host::kControlEventTouchUpInside);
            else page->closeSelf();
            Loaded();
            if (i + 1 < c.pages) {
                EXPECT_TRUE(OnScreen(static_cast<size_t>(i + 1))) << "the next page comes on screen";
            }
        }
        // Called twice to show that the second call reports nothing more.
        controller->closeAllWebView();
        controller->closeAllWebView();
        EXPECT_EQ(recorder->appeared, 1);
        EXPECT_EQ(recorder->disappeared, 1);
        EXPECT_EQ(controller->currentViewIndex, c.pages) << "each page reported once";
        for (int i = 0; i < c.pages; ++i) EXPECT_FALSE(OnScreen(static_cast<size_t>(i)));
        EXPECT_EQ(TindralUtility::getSavedDateWith("p0").has_value(), c.tick);
        // plain.reset drops the served pages as well, so they are set again for the next row.
        plain.reset();
        for (int i = 1; i <= 3; ++i) plain.set_page("/p" + std::to_string(i), "x");
    }
}

// The whole run on the virtual clock: the promotion controller asks the fake server, shows two
// pages, hides a kind for the day, shows both again the next day, and runs the review pop-up.
TEST_F(PagesTest, APromotionRunAgainstTheFakeServer) {
    // The device id and MAC address are given known values so the final log check has exact
    // strings to look for.
    testsupport::StoreDid("100000000042");
    host::device_profile_mut().mac_address = "0a:1b:2c:3d:4e:5f";
    std::string log;
    host::log_capture(&log);
    std::vector<int32_t> codes;
    // Collects the codes the singleton reports: 1 when a run's pages appear and 2 when they are
    // gone.
    promo->tindralCB = [&codes](int32_t code) { codes.push_back(code); };
    const std::string reply = Reply(1, 0, {Entry("main", "m1", "/p1"), Entry("notice", "n1", "/p2", "full")});
    // Every init request gets the same reply: a main entry and a notice entry on the full board.
    plain.set_handler(FakePromoServer::kInit, [reply](const FakePromoServer::Request&) { return FakePromoServer::Json(reply); });

    promo->requestShowForEventWith("u", "");
    // Done once the singleton holds a controller and has let its network request go.
    ASSERT_TRUE(RunUntil([&] { return promo->webViewController && !promo->network; }));
    auto pages = promo->webViewController;
    ASSERT_EQ(pages->viewList.size(), 2u);
    controller = pages;
    Loaded();
    EXPECT_TRUE(OnScreen(0));
    EXPECT_FALSE(OnScreen(1));
    EXPECT_EQ(codes, std::vector<int32_t>{1});

    // The first page switches its kind off for the day: it closes and the second comes on.
    pages->viewList[0]->webView->navigate("nrvtindral://offauto?main|m1");
    Loaded();
    EXPECT_TRUE(pages->viewList[0]->closed());
    EXPECT_TRUE(OnScreen(1));
    EXPECT_EQ(plain.requests_of("/p2").size(), 1u);
    // Closing the last page through its notice close button ends the run, clears the singleton's
    // controller and reports 2 once.
    pages->viewList[1]->noticeCloseButton->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(codes, (std::vector<int32_t>{1, 2})) << "one disappear report";
    EXPECT_FALSE(promo->webViewController);
    controller.reset();
    pages.reset();

    // The same day the main page stays hidden.
    promo->requestShowForEventWith("u", "");
    ASSERT_TRUE(RunUntil([&] { return promo->webViewController && !promo->network; }));
    EXPECT_EQ(promo->webViewController->viewList.size(), 1u);
    promo->closeAllTindralView();
    EXPECT_FALSE(promo->webViewController);

    // The next day both show again.
    host::clock_advance_us(kDay * 1000000);
    promo->requestShowForEventWith("u", "");
    ASSERT_TRUE(RunUntil([&] { return promo->webViewController && !promo->network; }));
    EXPECT_EQ(promo->webViewController->viewList.size(), 2u);
    promo->closeAllTindralView();
    // Three runs so far, each of which ended with one 2.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 2), 3) << "one end per run";

    // The review pop-up: "go" records the store address and the answer log reaches the server.
    plain.set_handler(FakePromoServer::kReview, [](const FakePromoServer::Request&) {
        return FakePromoServer::Json(
            R"({"error":0,"show":1,"url":"https://store.test/app/1","label":{"title":"Like it?","msg":"Rate us","next":"Later","ok":"Go","no":"No"}})");
    });
    // Counted before the tap so the one newly opened address can be picked out.
    const size_t opened = host::opened_urls().size();
    EXPECT_EQ(promo->requestShowAppReviewPopup("u", "", "d"), 0);
    ASSERT_TRUE(RunUntil([&] { return root->presented() != nullptr; }));
    auto* popup = dynamic_cast<ReviewPopupController*>(root->presented());
    ASSERT_NE(popup, nullptr);
    // reviewYesBtn is held weakly, hence lock. The tap opens the reply's url, logs "ok" to the
    // server, dismisses the pop-up and reports 12.
    popup->reviewYesBtn.lock()->send_actions(host::kControlEventTouchUpInside);
    ASSERT_EQ(host::opened_urls().size(), opened + 1);
    EXPECT_EQ(host::opened_urls().back(), "https://store.test/app/1");
    ASSERT_TRUE(RunUntil([&] { return !plain.requests_of(FakePromoServer::kReviewLog).empty(); }));
    EXPECT_EQ(plain.requests_of(FakePromoServer::kReviewLog)[0].field("mq_buttontype"), "\"ok\"");
    EXPECT_EQ(root->presented(), nullptr);
    EXPECT_EQ(codes.back(), 12);

    // Neither the page bodies nor the module's cookies reach the log.
    host::log_capture(nullptr);
    // Both letter cases of the MAC address are searched, along with the device id and the field
    // names of the page body and cookie.
    for (const char* secret : {"100000000042", "0A:1B:2C:3D:4E:5F", "0a:1b:2c:3d:4e:5f", "mq_webview", "mq_did"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

}  // namespace

namespace {

// The bundle lists landscape right and portrait. The controller declines to autorotate, and its
// supported mask answers 26 on the default model and 30 once the model is iPad.
TEST_F(PagesTest, TheOrientationAnswers) {
    home.write("bundle/Info.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.example.velmar</string>"
               "<key>UISupportedInterfaceOrientations</key><array>"
               "<string>UIInterfaceOrientationLandscapeRight</string><string>UIInterfaceOrientationPortrait</string>"
               "</array></dict></plist>");
    TindralWebViewController c;
    EXPECT_FALSE(c.should_autorotate());
    EXPECT_EQ(TindralWebViewController::supportedInterfaceOrientations(), 26);
    host::device_profile_mut().model = "iPad";
    EXPECT_EQ(TindralWebViewController::supportedInterfaceOrientations(), 30);
    // The preferred orientation for presentation follows the current status bar orientation.
    host::set_status_bar_orientation(3);
    EXPECT_EQ(TindralWebViewController::preferredInterfaceOrientationForPresentation(), 3);
    // In these rows a rotation is granted when the asked orientation equals the present one, and
    // also from 4 to 3; asking for 0 is refused.
    const struct {
        int present, asked;
        bool answer;
    } cases[] = {{3, 3, true}, {3, 4, false}, {3, 1, false}, {1, 1, true}, {1, 2, false}, {1, 3, false}, {4, 3, true}, {3, 0, false}};
    for (const auto& k : cases) {
        host::set_status_bar_orientation(k.present);
        EXPECT_EQ(c.should_autorotate_to_interface_orientation(k.asked), k.answer) << k.present << " " << k.asked;
    }
}

}  // namespace

namespace {

// The delegate lets the controller go when the last page closes, as the promotion controller
// does: the page closing from its own button, and the web view asking about a command, outlive
// their calls.
class Releaser : public TindralWebViewControllerDelegate {
public:
    // Holds a pointer to the fixture's controller field rather than an owner, so reset clears the
    // very pointer the test checks.
    explicit Releaser(std::shared_ptr<TindralWebViewController>* held) : held_(held) {}
    void tindralWebViewDidAppear() override {}
    // Resetting here may drop the controller's last owner while the controller's own method is
    // still on the stack.
    void tindralWebViewDidDisappear() override { held_->reset(); }

private:
    std::shared_ptr<TindralWebViewController>* held_;
};

// The only page is closed in two ways, by the notice close button and by an offauto command from
// the web view, and each ends with the controller released. Settle then runs whatever was queued
// before the release.
TEST_F(PagesTest, TheLastCloseMayReleaseTheController) {
    auto releaser = std::make_shared<Releaser>(&controller);
    controller = Make(Reply(1, 0, {Entry("notice", "n", "/p1", "full")}));
    ASSERT_TRUE(controller);
    controller->delegate = releaser;
    controller->openFirstWebView();
    Loaded();
    host::Button* close = controller->viewList[0]->noticeCloseButton.get();
    close->send_actions(host::kControlEventTouchUpInside);
    // Null here because the Releaser reset it within the button action itself.
    EXPECT_FALSE(controller);
    Settle();

    controller = Make(Reply(1, 0, {Entry("main", "m", "/p1")}));
    ASSERT_TRUE(controller);
    controller->delegate = releaser;
    controller->openFirstWebView();
    Loaded();
    host::WebView* web = controller->viewList[0]->webView.get();
    web->navigate("nrvtindral://offauto?main|m");
    EXPECT_FALSE(controller);
    Settle();
}

}  // namespace
