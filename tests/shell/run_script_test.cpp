// The run script: keys and touches at frame numbers, in the order they are handed in, and the
// lines it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/m_state.h"
#include "frontend/state_init.h"
#include "host/host_log.h"
#include "host/host_view_controller.h"
#include "host/host_http.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_store.h"
#include "host/host_webview.h"
#include "shell/run_script.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace {

// Parsing is expected to succeed here, and a failure shows up as a test failure carrying the
// parser's message. The events come back in the order the parser gives them, so each test that
// uses this helper is also checking that order.
std::vector<RunScriptEvent> Parse(const std::string& text) {
    std::vector<RunScriptEvent> events;
    std::string error;
    EXPECT_TRUE(RunScript_Parse(text, &events, &error)) << error;
    return events;
}

// Only the frame, the event kind and the two numbers are compared. An event's text (a URL or a
// control name) is not, so tests whose events carry text check it separately.
bool Same(const RunScriptEvent& a, const RunScriptEvent& b) {
    return a.nFrame == b.nFrame && a.nEvent == b.nEvent && a.a == b.a && a.b == b.b;
}

// The events are sorted by frame, and lines with the same frame keep the order they were written
// in. "key" becomes a press at its frame and a release one frame later. "touch" becomes a down at
// its frame and an up one frame later at the same point. Comment lines, blank lines, leading
// spaces and trailing "#" remarks add nothing.
TEST(RunScript, EventsComeInFrameOrderAsWritten) {
    const std::vector<RunScriptEvent> events = Parse(
        "# title, then select\n"
        "\n"
        "  60 key select   # a press and a release\n"
        "50 touch 240 160\n"
        "60 press 7\n"
        "61 release code:-6\n"
        "70 down 0 319\n"
        "71 move 10 300\n"
        "72 up 20 290\n"
        "80 key back\n");
    // Worked through: "60 key select" gives a press of -5 at 60 and a release at 61. Since that
    // line was written first, its release comes before the release of code -6 at 61. "press 7"
    // gives 55, the character code of '7'.
    const RunScriptEvent expected[] = {
        {50, RUNSCRIPT_TOUCH_DOWN, 240, 160}, {51, RUNSCRIPT_TOUCH_UP, 240, 160},
        {60, RUNSCRIPT_KEY_PRESS, -5, 0},     {60, RUNSCRIPT_KEY_PRESS, 55, 0},
        {61, RUNSCRIPT_KEY_RELEASE, -5, 0},   {61, RUNSCRIPT_KEY_RELEASE, -6, 0},
        {70, RUNSCRIPT_TOUCH_DOWN, 0, 319},   {71, RUNSCRIPT_TOUCH_MOVE, 10, 300},
        {72, RUNSCRIPT_TOUCH_UP, 20, 290},    {80, RUNSCRIPT_KEY_PRESS, -16, 0},
        {81, RUNSCRIPT_KEY_RELEASE, -16, 0},
    };
    // The sizes must match before the loop indexes both arrays with the same i.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) EXPECT_TRUE(Same(events[i], expected[i])) << i;
    // Empty text is a valid script with no events.
    EXPECT_TRUE(Parse("").empty());
}

// The arrows, select and back map to negative codes. Star, hash and the digits map to their
// character codes, and "code:" passes its number through unchanged.
TEST(RunScript, KeyNamesGiveTheWindowsCodes) {
    const struct {
        const char* name;
        int32_t code;
    } keys[] = {{"up", -1}, {"down", -2}, {"left", -3}, {"right", -4}, {"select", -5}, {"back", -16},
                {"star", 42}, {"hash", 35}, {"0", 48}, {"9", 57}, {"code:123", 123}};
    for (const auto& k : keys) {
        int32_t code = 0;
        EXPECT_TRUE(RunScript_KeyCode(k.name, &code)) << k.name;
        EXPECT_EQ(code, k.code) << k.name;
    }
}

// Lifecycle events carry no value and empty text. Rotate keeps its orientation in a, and openurl
// and web keep the URL in text. Sorting by frame puts "10 resign" first although it is written
// second.
TEST(RunScript, LifecycleEventsRotationsAndURLs) {
    const std::vector<RunScriptEvent> events = Parse(
        "30 active\n"
        "10 resign\n"
        "11 background\n"
        "31 rotate 4\n"
        "32 openurl velmar://open?a=1\n"
        "33 web nrv://activeuser?agreement=1\n"
        "40 terminate\n");
    // Text is compared here because Same leaves it out.
    const struct {
        uint32_t frame;
        int32_t event, a;
        const char* text;
    } expected[] = {
        {10, RUNSCRIPT_RESIGN, 0, ""},  {11, RUNSCRIPT_BACKGROUND, 0, ""}, {30, RUNSCRIPT_ACTIVE, 0, ""},
        {31, RUNSCRIPT_ROTATE, 4, ""},  {32, RUNSCRIPT_OPEN_URL, 0, "velmar://open?a=1"},
        {33, RUNSCRIPT_WEB, 0, "nrv://activeuser?agreement=1"}, {40, RUNSCRIPT_TERMINATE, 0, ""},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].nFrame, expected[i].frame) << i;
        EXPECT_EQ(events[i].nEvent, expected[i].event) << i;
        EXPECT_EQ(events[i].a, expected[i].a) << i;
        EXPECT_EQ(events[i].text, expected[i].text) << i;
    }
}

// Alert, newgame and continue keep their number in a. The written order 90, 50, 60 comes out as
// 50, 60, 90.
TEST(RunScript, AlertAnswersNewGamesAndContinuedGames) {
    const std::vector<RunScriptEvent> events = Parse("90 alert 1\n50 newgame 5\n60 continue 2\n");
    const RunScriptEvent expected[] = {
        {50, RUNSCRIPT_NEW_GAME, 5, 0}, {60, RUNSCRIPT_CONTINUE, 2, 0}, {90, RUNSCRIPT_ALERT, 1, 0}};
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) EXPECT_TRUE(Same(events[i], expected[i])) << i;
}

// A UTF-8 byte order mark that an editor put at the start of the script is no part of its first
// line.
TEST(RunScript, AByteOrderMarkAtTheStartIsSkipped) {
    // The three bytes before "50" are the UTF-8 byte order mark. If they were read as part of the
    // line, "50" would not parse as a frame number.
    const std::vector<RunScriptEvent> events = Parse("\xEF\xBB\xBF" "50 newgame 1\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(Same(events[0], RunScriptEvent{50, RUNSCRIPT_NEW_GAME, 1, 0}));
}

// Store outcomes go to the simulated store: each settles the oldest waiting payment.
TEST(RunScript, StoreOutcomesSettleTheStoresPayments) {
    // The outcome goes in a: ok is 0, fail is 1 and cancel is 2. A failure's code goes in b. After
    // sorting, ok (frame 10) comes first, then fail 5 (20), then cancel (30).
    const std::vector<RunScriptEvent> events = Parse("30 store cancel\n10 store ok\n20 store fail 5\n");
    const RunScriptEvent expected[] = {
        {10, RUNSCRIPT_STORE, 0, 0}, {20, RUNSCRIPT_STORE, 1, 5}, {30, RUNSCRIPT_STORE, 2, 0}};
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) EXPECT_TRUE(Same(events[i], expected[i])) << i;

    // The store works under the paths set by paths_init, so a temporary home comes first. The
    // resets at the end keep the store, run loop and paths from leaking into later tests.
    testsupport::TempDir home;
    ASSERT_TRUE(host::paths_init(home.path()));
    host::store_reset();
    for (const char* product : {"a", "b", "c"}) host::store_add_payment(product, 1, "");
    // Each outcome settles the oldest payment still waiting, so ok settles "a", fail 5 settles "b"
    // and cancel settles "c". The three checks below rely on that pairing, index by index.
    for (const auto& e : events) EXPECT_TRUE(RunScript_HandGameEvent(e));
    const auto done = host::store_unfinished_transactions();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0].state, host::kStorePurchased);
    EXPECT_EQ(done[1].error_code, 5);
    EXPECT_EQ(done[2].error_code, host::kStoreErrorCancelled);
    host::store_reset();
    host::loop_reset();
    host::paths_reset();
}

// Once the loading has failed, the game's events go nowhere: a new game stays out of its state,
// the store's payment keeps waiting, and the log says what was passed over.
TEST(RunScript, OnTheLoadingErrorScreenGameEventsArePassedOver) {
    testsupport::TempDir home;
    ASSERT_TRUE(host::paths_init(home.path()));
    host::store_reset();
    host::store_add_payment("a", 1, "");
    // Setting the initial state to its error value after a reset is what makes
    // RunScript_LoadingFailed report true.
    STATE_Reset();
    INITSTATE_nState = INITSTATE_ERROR;
    EXPECT_TRUE(RunScript_LoadingFailed());
    std::string said;
    // Log text is collected into said until log_capture is given nullptr again.
    host::log_capture(&said);
    // An event that is passed over still counts as handled, so the call returns true while the
    // event has no effect.
    EXPECT_TRUE(RunScript_HandGameEvent(RunScriptEvent{40, RUNSCRIPT_STORE, 0, 0}));
    EXPECT_TRUE(RunScript_HandGameEvent(RunScriptEvent{50, RUNSCRIPT_NEW_GAME, 0, 0}));
    EXPECT_TRUE(RunScript_HandGameEvent(RunScriptEvent{51, RUNSCRIPT_CONTINUE, 0, 0}));
    host::log_capture(nullptr);
    // The new game did not move the state off STATE_INIT, and the payment is still waiting, so
    // neither event reached the game or the store.
    EXPECT_EQ(STATE_nState, STATE_INIT);
    EXPECT_EQ(host::store_waiting_payments(), 1);
    EXPECT_NE(said.find("run script: store at frame 40 passed over: the loading has failed"), std::string::npos) << said;
    EXPECT_NE(said.find("run script: newgame at frame 50 passed over"), std::string::npos) << said;
    EXPECT_NE(said.find("run script: continue at frame 51 passed over"), std::string::npos) << said;
    // Back in the boot state, loading no longer counts as failed. The resets then restore the
    // globals this test changed.
    INITSTATE_nState = INITSTATE_BOOT;
    EXPECT_FALSE(RunScript_LoadingFailed());
    STATE_Reset();
    host::store_reset();
    host::loop_reset();
    host::paths_reset();
}

// Each error gives the 1-based line number and quotes the token it could not use. A frame number
// must be a non-negative whole number no larger than 2147483647, so "-1" and "2147483648" fail.
// Non-printable bytes appear as \x escapes. In the last case, the complete UTF-8 sequence is kept
// as it is and only the lone trailing byte is escaped.
TEST(RunScript, LinesThatCannotBeReadAreNamed) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"10 key select\nx key select\n", "line 2: 'x' is no frame number"},
        {"-1 key select\n", "line 1: '-1' is no frame number"},
        {"2147483648 key select\n", "line 1: '2147483648' is no frame number"},
        {"5\n", "line 1: no action"},
        {"5 jump\n", "line 1: unknown action 'jump'"},
        {"5 key\n", "line 1: key takes one key"},
        {"5 key select back\n", "line 1: key takes one key"},
        {"5 key enter\n", "line 1: unknown key 'enter'"},
        {"5 press code:x\n", "line 1: unknown key 'code:x'"},
        {"5 touch 1\n", "line 1: touch takes a point: x y"},
        {"5 touch 1 4096\n", "line 1: a point is two numbers from 0 to 4095"},
        {"5 up -1 2\n", "line 1: a point is two numbers from 0 to 4095"},
        {"5 move 1e3 2\n", "line 1: a point is two numbers from 0 to 4095"},
        // Bytes that are not printable are written out, never echoed as they are.
        {"5 resign now\n", "line 1: resign takes no value"},
        {"5 rotate 7\n", "line 1: rotate takes an orientation from 1 to 6"},
        {"5 rotate\n", "line 1: rotate takes an orientation from 1 to 6"},
        {"5 openurl\n", "line 1: openurl takes one URL"},
        {"5 openurl a b\n", "line 1: openurl takes one URL"},
        {"5 web\n", "line 1: web takes one URL"},
        {"5 web a b\n", "line 1: web takes one URL"},
        {"5 alert\n", "line 1: alert takes a number from 0 to 15"},
        {"5 alert 16\n", "line 1: alert takes a number from 0 to 15"},
        {"5 newgame 6\n", "line 1: newgame takes a number from 0 to 5"},
        {"5 newgame -1\n", "line 1: newgame takes a number from 0 to 5"},
        {"5 continue 3\n", "line 1: continue takes a number from 0 to 2"},
        {"5 continue 0 1\n", "line 1: continue takes a number from 0 to 2"},
        {"5 store\n", "line 1: store takes ok, cancel or fail with a code from 0 to 9999"},
        {"5 store paid\n", "line 1: store takes ok, cancel or fail with a code from 0 to 9999"},
        {"5 store fail\n", "line 1: store takes ok, cancel or fail with a code from 0 to 9999"},
        {"5 store fail 10000\n", "line 1: store takes ok, cancel or fail with a code from 0 to 9999"},
        {"5 store ok 1\n", "line 1: store takes ok, cancel or fail with a code from 0 to 9999"},
        {"\x1b[2J key select\n", "line 1: '\\x1b[2J' is no frame number"},
        {"5 key \xff\x07\n", "line 1: unknown key '\\xff\\x07'"},
        {"5 \xea\xb0\x80\xea\n", "line 1: unknown action '\xea\xb0\x80\\xea'"},
    };
    for (const auto& c : cases) {
        // The single event placed in the vector beforehand shows that a failed parse neither
        // clears nor appends to the caller's vector.
        std::vector<RunScriptEvent> events{{1, 2, 3, 4}};
        std::string error;
        EXPECT_FALSE(RunScript_Parse(c.text, &events, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(events.size(), 1u);  // left as it was
    }
    std::string error;
    std::vector<RunScriptEvent> events;
    // The line is 13 characters of a valid key event plus 300 spaces. Its length alone is enough
    // to reject it.
    EXPECT_FALSE(RunScript_Parse("1 key select " + std::string(300, ' ') + "\n", &events, &error));
    EXPECT_EQ(error, "line 1: longer than 256 characters");
}

// A web navigation goes to the top-most shown web view as a link of its page; hidden pages and
// a run without a page take none.
TEST(RunScript, WebNavigationGoesToTheOpenWebView) {
    // Each delegate records the URL with the navigation type it was given. It returns false so no
    // load actually starts.
    struct Asked : host::WebViewDelegate {
        std::vector<std::string> urls;
        bool webViewShouldStartLoadWithRequest(host::WebView*, const std::string& url, int type) override {
            urls.push_back(url + " " + std::to_string(type));
            return false;
        }
    } under, top, hidden;
    // The fifth field is the event's text, here the URL to navigate to.
    const RunScriptEvent web{5, RUNSCRIPT_WEB, 0, 0, "nrv://activeuser?agreement=1"};
    host::windows_reset();
    // With no window, the event is still reported as handled.
    EXPECT_TRUE(RunScript_HandGameEvent(web));  // no window: nothing to navigate
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();
    window->set_root_view_controller(root);
    auto pageUnder = std::make_shared<host::WebView>(host::Rect{0, 0, 100, 100});
    auto pageTop = std::make_shared<host::WebView>(host::Rect{0, 0, 100, 100});
    auto pageHidden = std::make_shared<host::WebView>(host::Rect{0, 0, 100, 100});
    pageUnder->delegate = &under;
    pageTop->delegate = &top;
    pageHidden->delegate = &hidden;
    // The hidden page is added last, so it would be on top if hidden views were not skipped.
    pageHidden->hidden = true;
    root->view()->add_subview(pageUnder);
    root->view()->add_subview(pageTop);
    root->view()->add_subview(pageHidden);
    // Only pageTop, the last shown subview, is asked. It is given navigation type 0.
    EXPECT_TRUE(RunScript_HandGameEvent(web));
    EXPECT_TRUE(under.urls.empty());
    EXPECT_EQ(top.urls, std::vector<std::string>{"nrv://activeuser?agreement=1 0"});
    EXPECT_TRUE(hidden.urls.empty());
    host::windows_reset();
}

// A link that begins with "/" lies on the host of the page shown (a test server's port the
// script cannot know); full addresses and other schemes go as written, and so does a path while
// no page has been shown.
TEST(RunScript, AWebPathGoesToTheHostOfThePageShown) {
    // Only URLs containing "/start" are allowed to load. That lets the real page load while every
    // scripted link is refused, so the page's URL stays at /start/page.
    struct Asked : host::WebViewDelegate {
        std::vector<std::string> urls;
        bool webViewShouldStartLoadWithRequest(host::WebView*, const std::string& url, int) override {
            urls.push_back(url);
            return url.find("/start") != std::string::npos;
        }
    } asked;
    host::loop_reset();
    host::http_reset();
    host::windows_reset();
    // The fake server answers every request with status 200 and the body "page".
    testsupport::FakeHttpServer server{[](const testsupport::HttpExchange&) { return testsupport::HttpReply{200, {}, "page", 0, false}; }};
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();
    window->set_root_view_controller(root);
    auto page = std::make_shared<host::WebView>(host::Rect{0, 0, 100, 100});
    page->delegate = &asked;
    root->view()->add_subview(page);

    // No page has been shown yet, so the path goes to the delegate as written.
    EXPECT_TRUE(RunScript_HandGameEvent(RunScriptEvent{5, RUNSCRIPT_WEB, 0, 0, "/early"}));
    page->load_request(server.url("/start/page"));
    // The run loop is pumped in 0.01-second steps until the page stops loading, for at most five
    // seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (page->loading() && std::chrono::steady_clock::now() < end) host::run_once(0.01);
    ASSERT_EQ(page->url(), server.url("/start/page"));
    for (const char* link : {"/oauth/approve?x=1", "nrvhub://social/logout?service=facebook", "https://elsewhere.test/a"})
        EXPECT_TRUE(RunScript_HandGameEvent(RunScriptEvent{6, RUNSCRIPT_WEB, 0, 0, link}));
    // The load of /start/page itself also passes through the delegate. The path is then joined to
    // the server's host, while the other scheme and the full address go through unchanged.
    EXPECT_EQ(asked.urls, (std::vector<std::string>{"/early", server.url("/start/page"), server.url("/oauth/approve?x=1"),
                                                    "nrvhub://social/logout?service=facebook", "https://elsewhere.test/a"}));
    host::windows_reset();
    host::http_reset();
    host::loop_reset();
}

// Taps on the controls of the top-most shown screen: a bar button by its title, its button's title
// or "Cancel", a button by its title or picture, a grid item by index; what is under the top
// screen, disabled or missing takes nothing.
TEST(RunScript, TapsReachTheTopScreensControlsByNameAndItsGridItems) {
    // Tap keeps its control name in text and item keeps its index in a. Sorting by frame puts the
    // tap at 10 before the item at 20.
    const std::vector<RunScriptEvent> events = Parse("20 item 3\n10 tap \xe2\x9c\x93\n");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].nEvent, RUNSCRIPT_TAP);
    EXPECT_EQ(events[0].text, "\xe2\x9c\x93");
    EXPECT_TRUE(Same(events[1], RunScriptEvent{20, RUNSCRIPT_ITEM, 3, 0}));
    for (const auto& [text, error] : {std::pair{"5 tap\n", "line 1: tap takes one control name"},
                                      {"5 tap a b\n", "line 1: tap takes one control name"},
                                      {"5 item\n", "line 1: item takes an item number from 0 to 99999"},
                                      {"5 item -1\n", "line 1: item takes an item number from 0 to 99999"},
                                      {"5 item 100000\n", "line 1: item takes an item number from 0 to 99999"}}) {
        std::vector<RunScriptEvent> out;
        std::string why;
        EXPECT_FALSE(RunScript_Parse(text, &out, &why)) << text;
        EXPECT_EQ(why, error);
    }

    // A screen with a grid of five items, buttons and bar buttons, in a navigation stack presented
    // over a root that holds another screen as a child.
    struct Grid : host::CollectionViewDelegate {
        std::vector<int> tapped;
        // Every section reports five items, so only rows 0 to 4 exist.
        int number_of_items(host::CollectionView*, int) override { return 5; }
        std::shared_ptr<host::CollectionViewCell> cell_for_item(host::CollectionView* grid, const host::IndexPath& p) override {
            return grid->dequeue_reusable_cell("Cell", p);
        }
        void did_select_item(host::CollectionView*, const host::IndexPath& p) override { tapped.push_back(p.row); }
    } grid;
    std::vector<std::string> taps;
    // A test button is given a title, a picture under the bundle path, or both. Its
    // touch-up-inside records title plus picture in taps. Here taps is captured by reference,
    // while title and picture are captured by value, because they are gone once the lambda
    // returns.
    auto button = [&](const std::string& title, const std::string& picture) {
        auto b = std::make_shared<host::Button>(host::Rect{0, 0, 40, 40});
        if (!title.empty()) b->set_title(title, host::kControlStateNormal);
        if (!picture.empty()) {
            auto image = std::make_shared<host::ViewImage>();
            image->path = "/bundle/Res.bundle/" + picture;
            b->set_image(image, host::kControlStateNormal);
        }
        b->add_target(host::kControlEventTouchUpInside, [&taps, title, picture](host::Control*) { taps.push_back(title + picture); });
        return b;
    };
    host::windows_reset();
    // With no window there is no top screen, and no tap can be taken.
    EXPECT_EQ(RunScript_TopScreen(), nullptr);
    EXPECT_FALSE(RunScript_TapControl("Cancel"));
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();
    window->set_root_view_controller(root);
    auto under = std::make_shared<host::ViewController>();
    root->add_child(under);
    root->view()->add_subview(under->view());
    under->view()->add_subview(button("Under", ""));
    // A child screen placed in root's view counts as the top screen, rather than root itself.
    EXPECT_EQ(RunScript_TopScreen(), under.get());

    auto screen = std::make_shared<host::ViewController>();
    auto nav = std::make_shared<host::NavigationController>(screen);
    // Presenting the navigation stack makes its screen the top one. That puts "Under" beneath it,
    // out of reach.
    root->present(nav, false, nullptr);
    auto collection = std::make_shared<host::CollectionView>(host::Rect{0, 0, 320, 480},
                                                             std::make_shared<host::CollectionViewFlowLayout>());
    collection->register_cell("Cell", [] { return std::make_shared<host::CollectionViewCell>(); });
    collection->delegate = &grid;
    screen->view()->add_subview(collection);
    collection->reload_data();
    // This button has only a picture. It is tapped by the picture's name without its extension;
    // the cases below show that "camera_shutter.png" is not taken.
    screen->view()->add_subview(button("", "camera_shutter.png"));
    auto off = button("Off", "");
    off->enabled = false;
    screen->view()->add_subview(off);
    auto hidden = button("Hidden", "");
    hidden->hidden = true;
    screen->view()->add_subview(hidden);
    auto check = std::make_shared<host::BarButtonItem>("", [&](host::BarButtonItem*) { taps.push_back("use"); });
    // Tapping the check mark runs the bar item's action ("use"), not the custom button's own
    // target. If the custom button's target ran instead, taps would hold the check mark.
    check->custom_view = button("\xe2\x9c\x93", "");
    auto cancel = std::make_shared<host::BarButtonItem>("Cancel", [&](host::BarButtonItem*) { taps.push_back("cancel"); });
    // A bar button is found by its title "Cancel"; this item is also given system_item 1.
    cancel->system_item = 1;
    auto done = std::make_shared<host::BarButtonItem>("Done", [&](host::BarButtonItem*) { taps.push_back("done"); });
    done->enabled = false;
    screen->navigation_item.right_bar_button_items = {check};
    screen->navigation_item.left_bar_button_items = {cancel, done};
    ASSERT_EQ(RunScript_TopScreen(), screen.get());

    const struct {
        const char* name;
        bool taken;
        const char* tap;
    } cases[] = {
        {"\xe2\x9c\x93", true, "use"},  {"Cancel", true, "cancel"}, {"camera_shutter", true, "camera_shutter.png"},
        {"Done", false, ""},            {"Off", false, ""},         {"Hidden", false, ""},
        {"Under", false, ""},           {"camera_shutter.png", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        // HandGameEvent returns true whether or not any control took the tap. RunScript_TapControl
        // is the call that reports whether one did. It runs after taps has been checked, so the
        // second action it fires is not counted.
        EXPECT_EQ(RunScript_HandGameEvent(RunScriptEvent{1, RUNSCRIPT_TAP, 0, 0, c.name}), true);
        EXPECT_EQ(taps, c.taken ? std::vector<std::string>{c.tap} : std::vector<std::string>{});
        EXPECT_EQ(RunScript_TapControl(c.name), c.taken);
    }
    // Item 3 reaches the grid's selection. Item 5 is past the last of the five rows and is
    // refused.
    EXPECT_TRUE(RunScript_HandGameEvent(RunScriptEvent{1, RUNSCRIPT_ITEM, 3, 0}));
    EXPECT_FALSE(RunScript_TapItem(5));
    EXPECT_EQ(grid.tapped, std::vector<int>{3});
    root->dismiss(false, nullptr);
    // After the dismissal the child screen is on top again. It has no grid, so not even item 0 is
    // taken.
    EXPECT_EQ(RunScript_TopScreen(), under.get());
    EXPECT_FALSE(RunScript_TapItem(0));
    host::windows_reset();
}

}  // namespace
