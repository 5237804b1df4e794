// The shell's bridges over a bundle of our own in a temporary folder: the version numbers, the
// string tables (a missing table, key or index answers an empty text), the shop description
// splitter, the busy indicator on the window and the links; and the game notice against a fake
// notice server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "account/ActiveUserModuleManager.h"
#include "account/AgreementTermsUIALController.h"
#include "engine/main.h"
#include "engine/i_memorytext.h"
#include "host/host_alert.h"
#include "host/host_http.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_strings.h"
#include "host/host_view_controller.h"
#include "host/host_window.h"
#include "online/sns_buttons.h"
#include "shell/HTTPRequest.h"
#include "shell/velmargl2AppDelegate.h"
#include "shell/w_Extend.h"
#include "support/engine_reset.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpExchange;
using testsupport::HttpReply;

// The bundle identifier written here reappears as appid in the notice query checked below.
std::string InfoPlist(const std::string& version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "<key>CFBundleIdentifier</key><string>com.example.velmar</string>\n"
           "<key>CFBundleVersion</key><string>" + version + "</string>\n</dict>\n</plist>\n";
}

std::string Table(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

class Bridges : public ::testing::Test {
protected:
    // The bundle holds Info.plist with version 2.10.3, a config table with RETRY_LATER (six
    // strings) and SHORT (one string), and Clause.plist with version 3.1.4. The log is captured
    // into the fixture's string so LogLines can count entries.
    void SetUp() override {
        testsupport::ResetEngine();
        host::log_capture(&log);
        tmp.write("bundle/Info.plist", InfoPlist("2.10.3"));
        tmp.write("bundle/config.plist",
                  Table("<key>RETRY_LATER</key><array><string>Later</string><string>Nanjung</string>"
                        "<string>Ato</string><string>Plus tard</string><string>Shao</string><string>Shao hou</string></array>\n"
                        "<key>SHORT</key><array><string>only one</string></array>\n"));
        tmp.write("bundle/Clause.plist", Table("<key>Version</key><string>3.1.4</string>\n"));
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    }
    void TearDown() override {
        // The capture is detached before anything else, so the fixture's string stops being the
        // log's target before the fixture goes away.
        host::log_capture(nullptr);
        AppDelegate_Reset();
        testsupport::ResetEngine();
        host::paths_reset();
    }
    // The version tests call the getters right after this with no reset, so they expect Info.plist
    // to be read again on every call.
    void SetVersion(const std::string& version) {
        tmp.write("bundle/Info.plist", InfoPlist(version));
    }
    // Lines of the log that mention the text.
    int LogLines(const std::string& text) const {
        int n = 0;
        // Counts occurrences rather than lines. Each search restarts one byte past the previous
        // hit, so overlapping matches are counted too.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    testsupport::TempDir tmp;
    std::string log;
};

// Parts that are not numbers give 0 (x.5.y gives 0, 5, 0), and a fourth part is ignored. In the
// long case, "1." plus 28 twos plus "." fill the 31 bytes, so ".3" is cut off. The 28-digit middle
// part also comes back as 0.
TEST_F(Bridges, VersionNumbersGiveZeroForMissingOrNonNumericParts) {
    struct Case {
        const char* version;
        int32_t numbers[3];
    };
    const Case cases[] = {
        {"2.10.3", {2, 10, 3}}, {"1.2", {1, 2, 0}}, {"7", {7, 0, 0}}, {"x.5.y", {0, 5, 0}},
        {"1.2.3.4", {1, 2, 3}}, {"", {0, 0, 0}},
        // Only the first 31 bytes count: the third part is cut off.
        {"1.2222222222222222222222222222.3", {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SetVersion(c.version);
        // Every slot starts at -1, so each expected 0 proves the slot was written.
        int32_t out[3] = {-1, -1, -1};
        GerApplicationVersion(out);
        EXPECT_EQ(out[0], c.numbers[0]) << c.version;
        EXPECT_EQ(out[1], c.numbers[1]) << c.version;
        EXPECT_EQ(out[2], c.numbers[2]) << c.version;
    }
}

TEST_F(Bridges, ApplicationVersionIsCutToTheGivenSizeOnACharacterBoundary) {
    // The text is five bytes long: "1.0" is three bytes, and the é is two more.
    SetVersion("1.0\xC3\xA9");  // "1.0é": the é takes two bytes
    char out[8];
    // The 'x' filler makes a missing terminator show up as extra characters.
    std::memset(out, 'x', sizeof out);
    // A size of 5 leaves four bytes of text. That would keep only the é's first byte, so the whole
    // é is dropped and "1.0" remains. A size of 8 fits all five bytes plus the terminator, and a
    // size of 1 holds only the terminator.
    GetApplicationVersion(out, 5);  // room for four bytes: the é would be split
    EXPECT_STREQ(out, "1.0");
    GetApplicationVersion(out, sizeof out);
    EXPECT_STREQ(out, "1.0\xC3\xA9");
    GetApplicationVersion(out, 1);
    EXPECT_STREQ(out, "");
}

// The Clause table's "3.1.4" becomes the three bytes 3, 1, 4.
TEST_F(Bridges, TermsVersionComesFromTheClauseTable) {
    uint8_t v[3] = {9, 9, 9};
    GetVersionFromClause(v);
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[2], 4);
    // Without the table: 0.0.0.
    std::remove((tmp.path() + "/bundle/Clause.plist").c_str());
    // The test resets the module after removing the file and only then expects 0.0.0, so the first
    // value read is kept until Extend_Reset.
    Extend_Reset();
    GetVersionFromClause(v);
    EXPECT_EQ(v[0] + v[1] + v[2], 0);
}

TEST_F(Bridges, StringTablesAnswerAnEmptyTextForAMissingTableKeyOrIndexAndLogItOnce) {
    // Indexes count from zero: index 3 of RETRY_LATER is the fourth string and index 5 the last.
    EXPECT_STREQ(GetCharStringFromPlist("config", "RETRY_LATER", 3), "Plus tard");
    EXPECT_EQ(GetStringFromPlist("config", "RETRY_LATER", 5), "Shao hou");
    struct Case {
        const char* table;
        const char* key;
        int32_t index;
    };
    const Case missing[] = {{"store", "MessageError", 0},   // no such table
                            {"config", "NO_SUCH_KEY", 0},   // no such key
                            {"config", "SHORT", 3},         // an index past the array
                            {"config", "RETRY_LATER", -1},  // a negative index
                            {"../Info", "CFBundleVersion", 0},
                            {nullptr, nullptr, 0}};
    // Each miss must still give a non-null empty string: a missing table, a missing key, an index
    // past the array, a negative index, a table name leading out of the bundle, and a null table
    // and key. Each case is asked twice, but only the first ask is logged.
    for (const Case& c : missing) {
        const char* text = GetCharStringFromPlist(c.table, c.key, c.index);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
        GetCharStringFromPlist(c.table, c.key, c.index);  // asked again: not logged again
    }
    EXPECT_EQ(LogLines("no bundle string store/MessageError/0"), 1);
    EXPECT_EQ(LogLines("no bundle string config/SHORT/3"), 1);
    // Six distinct misses give six log entries, one per case, because the repeated asks add none.
    EXPECT_EQ(LogLines("no bundle string"), 6);
}

// The split is made at the first '+' that has text before it, and the tail keeps that '+' up to
// the next '+'. So "+Gem+Bonus" gives "Gem" and "+Bonus", "A+B+C" gives "+B", and "A++B" gives
// "+B". A result of 0 means no part was found before or after a '+', and both outputs are then
// expected to be empty.
TEST_F(Bridges, SplitStringFromCharCutsTwoLinesAtThePlus) {
    struct Case {
        std::string text;
        int32_t result;
        std::string head, tail;
    };
    const std::string long_head(300, 'a');
    const Case cases[] = {
        {"100 Gems+10 Bonus", 1, "100 Gems", "+10 Bonus"},
        {"+Gem+Bonus", 1, "Gem", "+Bonus"},
        {"A+B+C", 1, "A", "+B"},
        {"A++B", 1, "A", "+B"},
        {"Gem pack", 0, "", ""},
        {"", 0, "", ""},
        {"+++", 0, "", ""},
        {"Gem+", 0, "", ""},
        // Outside input longer than the work buffer: only its first 255 bytes count.
        {long_head + "+tail", 0, "", ""},
        {std::string(250, 'b') + "+c" + std::string(40, 'd'), 1, std::string(250, 'b'), "+c" + std::string(3, 'd')},
        // A cut inside a two-byte character drops the whole character.
        {std::string(252, 'e') + "+\xC3\xA9\xC3\xA9", 1, std::string(252, 'e'), "+\xC3\xA9"},
    };
    for (const Case& c : cases) {
        char head[256], tail[256];
        std::memset(head, 0, sizeof head);
        std::memset(tail, 0, sizeof tail);
        EXPECT_EQ(SplitStringFromChar(c.text.c_str(), head, tail), c.result) << c.text.substr(0, 40);
        EXPECT_EQ(std::string(head), c.head) << c.text.substr(0, 40);
        EXPECT_EQ(std::string(tail), c.tail) << c.text.substr(0, 40);
    }
}

// Opening twice still gives one subview. The 60x40 indicator's centre sits at (240, 160), and a
// second close with nothing open must not fail.
TEST_F(Bridges, OneBusyIndicatorAtATimeCentredOnTheWindow) {
    host::View& window = host::app_window();
    OpenActivity();
    OpenActivity();
    ASSERT_EQ(window.subviews().size(), 1u);
    const auto* indicator = dynamic_cast<const host::ActivityIndicatorView*>(window.subviews()[0].get());
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->is_animating());
    EXPECT_FLOAT_EQ(indicator->frame.width, 60);
    EXPECT_FLOAT_EQ(indicator->frame.height, 40);
    EXPECT_FLOAT_EQ(indicator->frame.x + indicator->frame.width / 2, 240);
    EXPECT_FLOAT_EQ(indicator->frame.y + indicator->frame.height / 2, 160);
    CloseActivity();
    EXPECT_TRUE(window.subviews().empty());
    EXPECT_FALSE(Extend_ActivityShown());
    CloseActivity();  // closing none is harmless
}

// With no servers set, both calls open nothing and present nothing. Once the redirect server is
// set, the six link calls open four URLs in the listed order, so two of them open no URL. The
// in-game pages need the terms and image servers, and their paths are fixed by the code under
// test.
TEST_F(Bridges, LinksOpenTheRedirectPagesAndTheInGamePagesOnlyWithAHost) {
    // The in-game pages open as the account module's terms screens over the window's root.
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();
    window->set_root_view_controller(root);
    // The lookup finds the terms screen either as the presented controller or as the root's last
    // child, and answers its web view URL, or empty when there is none.
    const auto shownTerms = [&root]() -> std::string {
        auto* screen = dynamic_cast<AgreementTermsUIALController*>(root->presented());
        if (screen == nullptr && !root->children().empty())
            screen = dynamic_cast<AgreementTermsUIALController*>(root->children().back().get());
        return screen != nullptr ? screen->webViewURL().value_or("") : "";
    };
    GotoReview();
    GotoRightCancelView();
    EXPECT_TRUE(host::opened_urls().empty());
    EXPECT_TRUE(root->children().empty());

    // The pages' hosts lead to a closed port of this machine: nothing leaves it.
    host::http_remap_host("terms.example", "127.0.0.1", 1);
    host::http_remap_host("img.example", "127.0.0.1", 1);
    ASSERT_TRUE(host::settings_set(host::kSettingRedirectServer, "http://links.example"));
    ASSERT_TRUE(host::settings_set(host::kSettingTermsServer, "https://terms.example"));
    ASSERT_TRUE(host::settings_set(host::kSettingImageServer, "http://img.example:8080"));
    GotoReview();
    GotoBackup();
    GoToUpdataFullVersion(7);
    GotoOst(1);
    GotoOst(3);
    GotoOst(-1);
    EXPECT_EQ(host::opened_urls(), (std::vector<std::string>{"http://links.example/r?c=8125", "http://links.example/r?c=8127",
                                                             "http://links.example/r?c=8124", "http://links.example/r?c=8140"}));
    GotoRightCancelView();
    EXPECT_EQ(shownTerms(), "https://terms.example/terms/policy/view/M31");
    GotoProbabilityView();
    EXPECT_EQ(shownTerms(), "http://img.example:8080/markup/img/2015/tf/velmar3_1.html");
    // This drops the window made by this test so later tests start without a root.
    host::windows_reset();
}

// ---- The game notice ----

class Notice : public Bridges {
protected:
    // The clock must be real because the request goes over a socket. g_AppDelegate points at the
    // fixture's delegate, which receives the notice reply, and the notice server setting points at
    // the fake server's port.
    void SetUp() override {
        Bridges::SetUp();
        host::clock_set_virtual(false);
        g_AppDelegate = &delegate;
        ASSERT_TRUE(host::settings_set(host::kSettingNoticeServer, "http://127.0.0.1:" + std::to_string(server.port())));
    }
    template <typename F>
    static void RunUntil(F done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) host::run_once(0.01);
    }
    // Sends the request and waits for its end.
    void Request() {
        ASSERT_EQ(Extend_RequestNotice(), 1);
        RunUntil([] { return host::http_pending() == 0; });
        ASSERT_EQ(host::http_pending(), 0);
    }
    void Answer(const std::string& body) {
        // The reply is captured by value, so the handler keeps its own copy of the text.
        server.set_handler([body](const HttpExchange&) {
            HttpReply r;
            r.body = body;
            return r;
        });
    }
    velmargl2AppDelegate delegate{nullptr, nullptr, nullptr};
    // The server is declared after the delegate, so it is destroyed first.
    FakeHttpServer server;
};

TEST_F(Notice, TheQueryCarriesTheGameLanguageTheVersionAndTheIdentifier) {
    const char* codes[6] = {"eng", "kor", "jpn", "fra", "zh-t", "zh-s"};
    // Game languages 0 to 5 map to the six codes in order. An out-of-range value such as 9 falls
    // back to eng.
    for (uint32_t language = 0; language < 6; ++language) EXPECT_EQ(Extend_NoticeLanguage(language), codes[language]);
    EXPECT_EQ(Extend_NoticeLanguage(9), "eng");
    Request();
    ASSERT_EQ(server.request_count(), 1u);
    const HttpExchange got = server.requests()[0];
    EXPECT_EQ(got.method, "GET");
    // The expected query is sid 0, the bundle version 2.10.3, the language eng, udid none, and the
    // appid from Info.plist.
    EXPECT_EQ(got.target, "/game/velmar3/notice.php?sid=0&ver=2.10.3&lang=eng&udid=none&appid=com.example.velmar");
}

// An empty server setting makes the request answer 0 without starting anything.
TEST_F(Notice, WithoutANoticeServerNoRequestIsSent) {
    ASSERT_TRUE(host::settings_set(host::kSettingNoticeServer, ""));
    EXPECT_EQ(Extend_RequestNotice(), 0);
    EXPECT_EQ(host::http_pending(), 0);
}

// An alert is shown only for OK with both a title and a message, in valid UTF-8 and below 64 KiB.
// Fields past the third are ignored. Showing it clears g_Notice.flag, so the second call shows
// nothing.
TEST_F(Notice, OnlyAnOkWithATitleAndAMessageInUtf8IsShownOnce) {
    struct Case {
        std::string reply;
        bool shown;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {"OK|A|B|C", true, "A", "B"},
        {"OK|Maintenance|Servers are down tonight", true, "Maintenance", "Servers are down tonight"},
        {"OK|Caf\xC3\xA9|Ouvert", true, "Caf\xC3\xA9", "Ouvert"},
        {"NO|A|B", false, "", ""},
        {"OK|A", false, "", ""},
        {"OK", false, "", ""},
        {"", false, "", ""},
        {"OK|A|\xFF\xFE", false, "", ""},          // not UTF-8
        {"OK|\xC0\xAF|B", false, "", ""},          // an overlong form
        {"OK|A|" + std::string(64 * 1024, 'x'), false, "", ""},  // above 64 KiB
    };
    for (const Case& c : cases) {
        host::alerts_reset();
        // Both the alert list and the notice record are cleared, so every case starts from nothing
        // shown and nothing pending.
        g_Notice = NoticeRecord{};
        Answer(c.reply);
        Request();
        Extend_AlertNotice();
        Extend_AlertNotice();  // once only
        const auto& shown = host::alerts_shown();
        ASSERT_EQ(shown.size(), c.shown ? 1u : 0u) << c.reply.substr(0, 30);
        if (!c.shown) continue;
        EXPECT_EQ(shown[0].title, c.title);
        EXPECT_EQ(shown[0].message, c.message);
        EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(g_Notice.flag, 0);
        // This taps the OK button so the shown alert is closed before the next case.
        EXPECT_TRUE(host::alert_answer(0));
    }
}

TEST_F(Notice, ARefusedConnectionShowsNothingAndIsLogged) {
    // A port nobody listens on: the server is gone once it is destroyed.
    std::string url;
    {
        // Once this server goes out of scope its port has no listener, so the request meets a
        // refused connection.
        FakeHttpServer gone;
        url = "http://127.0.0.1:" + std::to_string(gone.port());
    }
    ASSERT_TRUE(host::settings_set(host::kSettingNoticeServer, url));
    Request();
    Extend_AlertNotice();
    EXPECT_TRUE(host::alerts_shown().empty());
    // The failure must leave exactly one entry containing "] Error: ".
    EXPECT_EQ(LogLines("] Error: "), 1);
}

TEST_F(Notice, APostSendsItsBodyEscapedInItsOrder) {
    // Pairs keep the order they are given in. Spaces, quotes, '<' and bytes above 0x7F are
    // percent-escaped, while '&', '=', '+', '/' and '?' pass through unchanged, even in a key.
    EXPECT_EQ(HTTPRequest::FormBody({{"a", "x y"}, {"b", "1"}}), "a=x%20y&b=1");
    EXPECT_EQ(HTTPRequest::FormBody({{"b", "1"}, {"a", "x y"}}), "b=1&a=x%20y");
    EXPECT_EQ(HTTPRequest::FormBody({{"k&=", "+/?\xC3\xA9\"<"}}), "k&==+/?%C3%A9%22%3C");
    auto request = std::make_shared<HTTPRequest>();
    std::string result;
    request->setDelegate([&](const std::string& r) { result = r; });
    Answer("done");
    const HTTPRequest::Body body{{"a", "x y"}, {"b", "1"}};
    ASSERT_TRUE(request->requestUrl(server.url("/post"), &body, "POST"));
    RunUntil([&] { return request->finished() || request->failed(); });
    EXPECT_EQ(result, "done");
    ASSERT_EQ(server.request_count(), 1u);
    EXPECT_EQ(server.requests()[0].body, "a=x%20y&b=1");
    // A GET sends no body; a URL that is not HTTP makes no connection.
    EXPECT_FALSE(std::make_shared<HTTPRequest>()->requestUrl("ftp://127.0.0.1/", nullptr, "GET"));
}

}  // namespace

// ---- The event bridge ----

namespace {

enum Effect { kNothing, kSleep, kWake, kSocial, kOpenList, kOtherMusic, kCloseList };

// Gives the expected effect of each event number. Any number not listed, such as 0, 9, 10, 13 or
// 43, is expected to change nothing.
Effect EffectOf(uint32_t event) {
    switch (event) {
    case 1: case 7: case 12: case 14: case 18: case 21: case 23: case 25: case 27: case 29: case 31:
    case 33: case 34: case 35: case 37: case 39: case 41:
        return kSleep;
    case 2: case 8: case 11: case 15: case 16: case 17: case 19: case 20: case 22: case 24: case 26:
    case 28: case 30: case 32: case 36: case 38: case 40: case 42:
        return kWake;
    case 3: return kSocial;
    case 4: return kOpenList;
    case 5: return kOtherMusic;
    case 6: return kCloseList;
    default: return kNothing;
    }
}

}  // namespace

// Every event from 0 to 43, from both flags set and from both clear: the sleep flags it leaves,
// the music flags and the social state it leaves.
TEST(EventBridge, EveryEventSetsItsFlagsAndMakesItsCalls) {
    // The 44 events times two starting flag values make 88 runs, and the engine is reset before
    // each run.
    for (uint32_t event = 0; event <= 43; ++event) {
        for (uint8_t before : {0, 1}) {
            SCOPED_TRACE("event " + std::to_string(event) + " from flags " + std::to_string(before));
            testsupport::ResetEngine();
            gAppSleepInfo = before;
            gAppSleepInfoTouch = before;
            isOpenMp3List = 0;
            isMp3Playing = 0;
            Extend_handleEvent(event, 0x1234);
            // The sleep and touch flags keep their starting value unless the effect changes them.
            // Opening the list sets only the frame flag, the music flag changes neither, and
            // closing the list clears only the frame flag.
            uint8_t sleep = before, touch = before, list = 0, other = 0;
            int32_t social = 0;
            switch (EffectOf(event)) {
            case kSleep: sleep = touch = 1; break;
            case kWake: sleep = touch = 0; break;
            case kSocial:
                sleep = touch = 0;
                social = 16;  // the social exchange is told the platform closed its page
                break;
            case kOpenList: sleep = 1; list = 1; break;
            case kOtherMusic: other = 1; break;
            case kCloseList: sleep = 0; break;
            case kNothing: break;
            }
            EXPECT_EQ(gAppSleepInfo, sleep);
            EXPECT_EQ(gAppSleepInfoTouch, touch);
            EXPECT_EQ(isOpenMp3List, list);
            EXPECT_EQ(isMp3Playing, other);
            EXPECT_EQ(sns_state, social);
        }
    }
}

// Closing the music list after it was opened wakes the frames only; touches stay as they were.
TEST(EventBridge, TheMusicListOpensAndClosesAroundTheFramesOnly) {
    // Event 4 opens the list and event 6 closes it. The frame flag ends at 0 while the touch flag
    // keeps the 1 it started with.
    testsupport::ResetEngine();
    gAppSleepInfoTouch = 1;
    Extend_handleEvent(4, 0);
    EXPECT_EQ(isOpenMp3List, 1);
    Extend_handleEvent(6, 0);
    EXPECT_EQ(isOpenMp3List, 0);
    EXPECT_EQ(gAppSleepInfo, 0);
    EXPECT_EQ(gAppSleepInfoTouch, 1);
    // This test uses no fixture, so it resets the engine itself to keep its flags from reaching
    // later tests.
    testsupport::ResetEngine();
}
