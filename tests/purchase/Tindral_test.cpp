/*
 * Tests the promotion singleton against a fake promotion server. It checks the words each show
 * request sends, the callback codes for opening, closing and failure, overlapping requests, block
 * callbacks, badges, custom view information and the review pop-up. ControllerTest records every
 * code passed to tindralCB. Reply installs a JSON answer for a path, and Finish waits until the
 * singleton's network request has ended. Some tests set the singleton's network and
 * webViewController fields directly to put it into the state a real request would leave.
 */
#include "purchase/Tindral.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_defaults.h"
#include "host/host_log.h"
#include "host/host_runloop.h"
#include "host/host_view_controller.h"
#include "promo_fixture.h"
#include "purchase/ReviewPopupController.h"

namespace {

using testsupport::FakePromoServer;

class ControllerTest : public PromoTest {
protected:
    // A device id is stored first, since a request without one sends nothing; isUsingStagingURL
    // selects the plain fake server.
    void SetUp() override {
        PromoTest::SetUp();
        testsupport::StoreDid("100000000042");
        t = Tindral::getInstance();
        t->isUsingStagingURL = true;  // the plain test host
        t->tindralCB = [this](int32_t code) { codes.push_back(code); };
    }
    void TearDown() override {
        t.reset();
        PromoTest::TearDown();
    }
    // Installs a handler that answers every request on path, kInit by default, with json.
    void Reply(const std::string& json, const std::string& path = FakePromoServer::kInit) {
        plain.set_handler(path, [json](const FakePromoServer::Request&) { return FakePromoServer::Json(json); });
    }
    // Runs until the controller's show request has ended.
    void Finish() {
        // Settle runs queued work first, then RunUntil waits for the request pointer to be
        // cleared.
        Settle();
        EXPECT_TRUE(RunUntil([&] { return t->network == nullptr; }));
    }
    std::vector<FakePromoServer::Request> Inits() const { return plain.requests_of(FakePromoServer::kInit); }

    std::shared_ptr<Tindral> t;
    std::vector<int32_t> codes;
};

using Show = std::function<void(Tindral&)>;

// For each entry point the init request carries act and showtype as listed, and did, uid and
// additionalInfo as JSON strings. The singleton's type becomes event, notice or custom.
TEST_F(ControllerTest, EachShowRequestSendsItsWords) {
    struct Case {
        const char* name;
        Show show;
        const char* act;
        int64_t showType;
        const char* type;
    };
    // In these rows custom show type 100000 sends custom, while 300000 and 499999 send
    // custom_view. tindralShowEx maps -17 to the notice-only -16, and both notice-only entry
    // points send -16.
    const Case cases[] = {
        {"event", [](Tindral& c) { c.requestShowForEventWith("u", "i"); }, "init", -11, "event"},
        {"notice from a button", [](Tindral& c) { c.requestShowForNoticeExWith("u", "i"); }, "button", -12, "notice"},
        {"event from a button", [](Tindral& c) { c.requestShowForEventExWith("u", "i"); }, "button", -13, "event"},
        {"forced notice", [](Tindral& c) { c.requestForcedShowForNoticeWith("u", "i"); }, "button", -14, "notice"},
        {"forced event", [](Tindral& c) { c.requestForcedShowForEventWith("u", "i"); }, "button", -15, "event"},
        {"notice only", [](Tindral& c) { c.requestShowForNoticeOnlyWith("u", "i"); }, "notice", -16, "notice"},
        {"forced notice only", [](Tindral& c) { c.requestForcedShowForNoticeOnlyWith("u", "i"); }, "notice", -16, "notice"},
        {"custom", [](Tindral& c) { c.requestShowforCustom("u", 100000, "i"); }, "custom", 100000, "custom"},
        {"custom view", [](Tindral& c) { c.requestShowforCustom("u", 499999, "i"); }, "custom_view", 499999, "custom"},
        {"through the block entry, -17", [](Tindral& c) { c.tindralShowEx("u", -17, "i", nullptr); }, "notice", -16, "notice"},
        {"through the block entry, -13", [](Tindral& c) { c.tindralShowEx("u", -13, "i", nullptr); }, "button", -13, "event"},
        {"through the block entry, custom", [](Tindral& c) { c.tindralShowEx("u", 300000, "i", nullptr); }, "custom_view", 300000,
         "custom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // plain.reset clears the recorded requests, so Inits holds only this row's request.
        plain.reset();
        c.show(*t);
        Finish();
        ASSERT_EQ(Inits().size(), 1u);
        EXPECT_EQ(Inits()[0].field("act"), std::string("\"") + c.act + "\"");
        EXPECT_EQ(Inits()[0].field("showtype"), std::to_string(c.showType));
        EXPECT_EQ(Inits()[0].field("did"), "\"100000000042\"");
        EXPECT_EQ(Inits()[0].field("uid"), "\"u\"");
        EXPECT_EQ(Inits()[0].field("additionalInfo"), "\"i\"");
        EXPECT_EQ(t->type, c.type);
        EXPECT_EQ(t->didString, "100000000042");
    }
    EXPECT_TRUE(codes.empty()) << "a reply without \"webview\" gives no callback";
}

// Each open code pairs with a close code one higher: 1 and 2 for event and button requests, 3 and
// 4 when forced, 5 and 6 for notice only, and 7 and 8 or 9 and 10 for custom types 200000 and
// 300001.
TEST_F(ControllerTest, OpenAndCloseCodesFollowTheShowType) {
    struct Case {
        Show show;
        int32_t open;
    };
    const Case cases[] = {
        {[](Tindral& c) { c.requestShowForEventWith("u", ""); }, 1},   {[](Tindral& c) { c.requestShowForNoticeExWith("u", ""); }, 1},
        {[](Tindral& c) { c.requestShowForEventExWith("u", ""); }, 1}, {[](Tindral& c) { c.requestForcedShowForNoticeWith("u", ""); }, 3},
        {[](Tindral& c) { c.requestForcedShowForEventWith("u", ""); }, 3}, {[](Tindral& c) { c.requestShowForNoticeOnlyWith("u", ""); }, 5},
        {[](Tindral& c) { c.requestShowforCustom("u", 200000, ""); }, 7}, {[](Tindral& c) { c.requestShowforCustom("u", 300001, ""); }, 9},
    };
    // A show 2 reply whose count matches its single entry, so every row gets one page.
    Reply("{\"error\":0,\"show\":2,\"count\":1,\"webview\":[{\"url\":\"http://p/page\"}]}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        codes.clear();
        c.show(*t);
        Finish();
        ASSERT_TRUE(t->webViewController);
        ASSERT_EQ(t->webViewController->viewList.size(), 1u);
        EXPECT_EQ(codes, std::vector<int32_t>{c.open}) << "the first page appeared";
        t->closeAllTindralView();
        EXPECT_EQ(codes, (std::vector<int32_t>{c.open, c.open + 1}));
        EXPECT_FALSE(t->webViewController);
    }
    // The time of the handled reply is kept under its badge value.
    EXPECT_TRUE(host::defaults_number("-20").has_value());
    EXPECT_TRUE(host::defaults_number("300001").has_value());

    // An error in the reply, or no page in it, closes at once; a failed request gives 16.
    struct Outcome {
        std::function<void()> arrange;
        std::vector<int32_t> codes;
    };
    // The third reply gives error as the text "0" and webview as an object, and it still counts as
    // nothing to show.
    const Outcome outcomes[] = {
        {[&] { Reply("{\"error\":3,\"webview\":[{\"url\":\"x\"}]}"); }, {2}},
        {[&] { Reply("{\"error\":0,\"webview\":[]}"); }, {2}},
        {[&] { Reply("{\"error\":\"0\",\"webview\":{}}"); }, {2}},
        {[&] { plain.set_failure(FakePromoServer::kInit, FakePromoServer::Failure::kGarbage); }, {16}},
        // The status is not looked at: a JSON object without "webview" is a reply with nothing to show.
        {[&] { plain.set_failure(FakePromoServer::kInit, FakePromoServer::Failure::kStatus500); }, {}},
        {[&] { plain.set_failure(FakePromoServer::kInit, FakePromoServer::Failure::kClose); }, {16}},
    };
    for (const Outcome& o : outcomes) {
        plain.reset();
        o.arrange();
        codes.clear();
        t->requestShowForEventWith("u", "");
        Finish();
        EXPECT_EQ(codes, o.codes);
    }
    // An out-of-range custom show type closes with the earlier request's words and sends nothing.
    plain.reset();
    codes.clear();
    // 99999 and 500000 lie outside 100000 to 499999, the custom range that BadgeValues maps to
    // itself. Each is refused at once with 2, the close code of the earlier event request.
    t->requestShowforCustom("u", 99999, "");
    t->requestShowforCustom("u", 500000, "");
    EXPECT_EQ(codes, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(plain.request_count(), 0u);
}

// A stalled forced notice leaves a request in flight. A second request then reports only 4, the
// first one's close code, and leaves showType at -14.
TEST_F(ControllerTest, ASecondRequestInFlightGetsTheFirstOnesCloseCodeAndOneOnScreenIsDropped) {
    plain.set_failure(FakePromoServer::kInit, FakePromoServer::Failure::kStall);
    t->requestForcedShowForNoticeWith("u", "");
    ASSERT_TRUE(RunUntil([&] { return Inits().size() == 1 && t->network; }));
    t->requestShowForEventWith("u", "");
    EXPECT_EQ(codes, std::vector<int32_t>{4});
    EXPECT_EQ(t->showType, -14);
    // The stalled exchange is dropped and the pointer cleared by hand so the next request can
    // start.
    host::http_reset();
    t->network = nullptr;

    plain.reset();
    Reply("{\"error\":0,\"show\":2,\"count\":1,\"webview\":[{\"url\":\"http://p/page\"}]}");
    t->requestShowForEventWith("u", "");
    Finish();
    ASSERT_TRUE(t->webViewController);
    // With a page already on screen, further show requests report nothing and send nothing; Inits
    // still holds only the earlier request.
    codes.clear();
    t->requestShowForNoticeExWith("u", "");
    t->requestShowforCustom("u", 100000, "");
    Settle();
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(Inits().size(), 1u);
}

// An empty device id stops the request before anything is sent, and no code is reported.
TEST_F(ControllerTest, WithoutADeviceIdNothingIsSentAndNoCallbackComes) {
    testsupport::StoreDid("");
    t->requestShowForEventWith("u", "");
    Settle();
    EXPECT_EQ(plain.request_count(), 0u);
    EXPECT_TRUE(codes.empty());
    EXPECT_FALSE(t->network);
}

// A block passed to tindralShowEx gets the codes in place of tindralCB. Code 16 leaves it set, so
// a later call without a block still reports to it, and close code 2 clears it.
TEST_F(ControllerTest, ABlockKeepsEveryCodeUntilAClosingOne) {
    std::vector<int32_t> block;
    plain.set_failure(FakePromoServer::kInit, FakePromoServer::Failure::kClose);
    t->tindralShowEx("u", -11, "", [&](int32_t code) { block.push_back(code); });
    Finish();
    EXPECT_EQ(block, std::vector<int32_t>{16});
    EXPECT_TRUE(t->blockCallback) << "16 keeps the block";
    plain.reset();
    Reply("{\"error\":0,\"show\":2,\"count\":1,\"webview\":[{\"url\":\"http://p/page\"}]}");
    t->tindralShowEx("u", -11, "", nullptr);
    Finish();
    ASSERT_TRUE(t->webViewController);
    t->closeAllTindralView();
    EXPECT_EQ(block, (std::vector<int32_t>{16, 1, 2}));
    EXPECT_FALSE(t->blockCallback) << "2 clears it";
    EXPECT_TRUE(codes.empty()) << "the host callback hears nothing while a block is set";
    // Once the block is cleared, codes reach tindralCB again.
    t->sendTindralCallback(11);
    EXPECT_EQ(codes, std::vector<int32_t>{11});
}

// With the staging flag off, requests go to the HTTPS fake server and carry vid. Once the CA file
// is switched to the plain server's, the HTTPS server's certificate no longer verifies, and the
// show request fails with 16 without reaching it.
TEST_F(ControllerTest, LiveRequestsGoOverVerifiedHttpsAndNoSecretIsLogged) {
    std::string log;
    host::log_capture(&log);
    host::device_profile_mut().mac_address = "0a:1b:2c:3d:4e:5f";
    t->isUsingStagingURL = false;
    t->vid = "hub-user-31";
    secure.set_handler(FakePromoServer::kInit, [](const FakePromoServer::Request&) {
        return FakePromoServer::Json("{\"error\":0,\"webview\":[{\"showtype\":-11,\"url\":\"https://p/a\"}]}");
    });
    // Starts at 1 so that a callback with 0 shows up as a change.
    int32_t answered = 1;
    ASSERT_EQ(t->requestCustomViewInfo("user-77", -11, [&](int32_t code, const auto&) { answered = code; }), 0);
    Settle();
    EXPECT_EQ(answered, 0);
    ASSERT_EQ(secure.requests_of(FakePromoServer::kInit).size(), 1u);
    EXPECT_EQ(plain.request_count(), 0u);
    EXPECT_EQ(secure.requests_of(FakePromoServer::kInit)[0].field("vid"), "\"hub-user-31\"");

    // A server the trusted authorities do not vouch for is never asked.
    ASSERT_TRUE(host::settings_set(host::kSettingCaFile, plain.ca_file()));
    codes.clear();
    t->requestShowForEventWith("user-77", "");
    Finish();
    EXPECT_EQ(codes, std::vector<int32_t>{16});
    EXPECT_EQ(secure.requests_of(FakePromoServer::kInit).size(), 1u);
    host::log_capture(nullptr);
    // None of the device id, user ids or MAC address forms may appear in the captured log.
    for (const char* secret : {"100000000042", "user-77", "hub-user-31", "0A:1B:2C:3D:4E:5F", "0a:1b:2c:3d:4e:5f"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// ---- Badges ----

class BadgeTest : public ControllerTest {
protected:
    // Writes the badge array and a request time age seconds in the past, which decides whether the
    // cache is still fresh.
    void StoreBadges(const std::string& array, double age) {
        host::defaults_set(Tindral::kBadgeInfoArrayKey, json_loads(array.c_str(), 0, nullptr));
        host::defaults_set_real(Tindral::kBadgeRequestTimeKey, host::clock_now_seconds() - age);
    }
    // Collects the codes getBadge reports once the queued work has run.
    std::vector<int32_t> Ask(int64_t badge) {
        std::vector<int32_t> got;
        t->getBadge(badge, [&](int32_t code) { got.push_back(code); });
        Settle();
        return got;
    }
};

// Both stored entries have a term of 10. A request time 599 seconds old is answered from the cache
// and one 601 seconds old goes to the server, so that term covers somewhere between 599 and 601
// seconds.
TEST_F(BadgeTest, ACachedEntryAnswersWithinItsTermAndTheServerAfterIt) {
    const double now = host::clock_now_seconds();
    const std::string start = std::to_string(static_cast<int64_t>(now) - 1000);
    const std::string badges = "[{\"showtype\":-11,\"act\":\"init\",\"term\":10,\"startdate\":" + start +
                               ",\"badgetype\":\"new\"},{\"showtype\":100000,\"act\":\"custom\",\"term\":10,\"startdate\":" + start + "}]";
    struct Case {
        const char* name;
        double age;
        int64_t badge;
        bool toServer;
        std::vector<int32_t> codes;
    };
    // A badge with no stored entry, -21 here, answers -23, the no-badge code that failures also
    // give.
    const Case cases[] = {
        {"within the term", 599, -20, false, {-20}},
        {"a custom badge within the term", 30, 100000, false, {100000}},
        {"older than the term", 601, -20, true, {-20}},
        {"no entry for the badge", 30, -21, true, {-23}},
    };
    Reply(R"({"error":0,"badge":[{"showtype":-11,"act":"init","startdate":)" + start + "}]}", FakePromoServer::kBadge);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plain.reset();
        Reply(R"({"error":0,"badge":[{"showtype":-11,"act":"init","startdate":)" + start + "}]}", FakePromoServer::kBadge);
        StoreBadges(badges, c.age);
        EXPECT_EQ(Ask(c.badge), c.codes);
        const auto sent = plain.requests_of(FakePromoServer::kBadge);
        ASSERT_EQ(sent.size(), c.toServer ? 1u : 0u);
        if (c.toServer) {
            EXPECT_EQ(sent[0].field("showtype"), std::to_string(c.badge));
        }
    }
    // getBadgeType reads the stored badgetype: -20's entry is new, the custom entry has none, and
    // -22 has no entry at all.
    StoreBadges(badges, 0);
    EXPECT_EQ(t->getBadgeType(-20), Tindral::kBadgeNew);
    EXPECT_EQ(t->getBadgeType(100000), Tindral::kBadgeNone);
    EXPECT_EQ(t->getBadgeType(-22), Tindral::kBadgeNone);
}

// Badge -20 was shown at now, after its entry's start 100 seconds earlier, so it is off and
// answers -23. Then a closed connection, garbage and a missing device id each answer -23 as well.
TEST_F(BadgeTest, ABadgeShownAfterItsStartIsOffAndFailuresAnswerNoBadge) {
    const int64_t now = static_cast<int64_t>(host::clock_now_seconds());
    host::defaults_set_real("-20", static_cast<double>(now));  // shown just now
    const std::string entry = "{\"showtype\":-11,\"act\":\"init\",\"term\":10,\"startdate\":" + std::to_string(now - 100) + "}";
    StoreBadges("[" + entry + "]", 0);
    EXPECT_EQ(Ask(-20), std::vector<int32_t>{-23});

    // Removing the request time makes the cache stale, so the following asks go to the server.
    host::defaults_remove(Tindral::kBadgeRequestTimeKey);
    plain.set_failure(FakePromoServer::kBadge, FakePromoServer::Failure::kClose);
    EXPECT_EQ(Ask(-21), std::vector<int32_t>{-23});
    plain.set_failure(FakePromoServer::kBadge, FakePromoServer::Failure::kGarbage);
    EXPECT_EQ(Ask(-21), std::vector<int32_t>{-23});
    testsupport::StoreDid("");
    t->didString.reset();
    EXPECT_EQ(Ask(-21), std::vector<int32_t>{-23});
}

// In one show reply, -11 starting now is on because -20 is not marked shown, and -12 is off
// because -21 was shown after its start. The custom entry without a startdate and -16 with a text
// startdate are on, giving -20, 100000 and -22.
TEST_F(BadgeTest, AShowReplyCallsOncePerBadgeThatIsOnAndNeverNoBadge) {
    const int64_t now = static_cast<int64_t>(host::clock_now_seconds());
    host::defaults_set_real("-21", static_cast<double>(now));  // the button badge was shown after its start
    Reply("{\"error\":0,\"badge\":[{\"showtype\":-11,\"act\":\"init\",\"startdate\":" + std::to_string(now) +
          "},{\"showtype\":-12,\"act\":\"button\",\"startdate\":" + std::to_string(now - 50) +
          "},{\"showtype\":100000,\"act\":\"custom\"},{\"showtype\":-16,\"act\":\"notice\",\"startdate\":\"x\"}]}");
    t->requestShowForEventWith("u", "");
    Finish();
    EXPECT_EQ(codes, (std::vector<int32_t>{-20, 100000, -22}));
    json_t* stored = host::defaults_object(Tindral::kBadgeInfoArrayKey);
    EXPECT_EQ(json_array_size(stored), 4u);
    json_decref(stored);
    EXPECT_TRUE(host::defaults_number(Tindral::kBadgeRequestTimeKey).has_value());
}

// Show types map to badges: -11 to -20, -12 and -15 to -21, -16 and -17 to -22, custom 100000 to
// 499999 to themselves, and anything else to 0. actToBadge maps init, button and notice, and
// otherwise returns its fallback.
TEST(BadgeValues, ShowTypesAndActionsMapToBadges) {
    struct Case {
        int64_t showType;
        int64_t badge;
    };
    for (const Case& c : {Case{-17, -22}, Case{-16, -22}, Case{-15, -21}, Case{-12, -21}, Case{-11, -20}, Case{-10, 0},
                          Case{-18, 0}, Case{99999, 0}, Case{100000, 100000}, Case{499999, 499999}, Case{500000, 0}}) {
        EXPECT_EQ(Tindral::showTypeToBadge(c.showType), c.badge) << c.showType;
    }
    EXPECT_EQ(Tindral::actToBadge("init", 5), -20);
    EXPECT_EQ(Tindral::actToBadge("button", 5), -21);
    EXPECT_EQ(Tindral::actToBadge("notice", 5), -22);
    EXPECT_EQ(Tindral::actToBadge("custom", 5), 5);
    EXPECT_EQ(Tindral::actToBadge(std::nullopt, 7), 7);
}

// ---- Custom view information ----

class CustomViewTest : public ControllerTest {
protected:
    // Records how often the callback ran, with its last code and JSON, so a test can tell zero,
    // one or several calls apart.
    struct Answer {
        int calls = 0;
        int32_t code = 0;
        std::optional<std::string> json;
    };
    // Starts a request, checks what it returns, and waits for its one answer.
    Answer Request(int64_t viewID, int32_t started = 0) {
        Answer a;
        // The callback writes into the local a by reference, and the Settle below lets it run
        // before a is returned.
        EXPECT_EQ(t->requestCustomViewInfo("u", viewID,
                                           [&a](int32_t code, const std::optional<std::string>& json) {
                                               ++a.calls;
                                               a.code = code;
                                               a.json = json;
                                           }),
                  started);
        EXPECT_EQ(a.calls, 0) << "never inside the call";
        Settle();
        return a;
    }
    static std::string At(const std::optional<std::string>& json, const char* path1, const char* path2 = nullptr) {
        json_t* root = json ? json_loads(json->c_str(), 0, nullptr) : nullptr;
        const json_t* v = json_object_get(json_object_get(root, "customviewinfo"), path1);
        if (path2) v = json_object_get(v, path2);
        char* text = v ? json_dumps(v, JSON_COMPACT | JSON_ENCODE_ANY | JSON_SORT_KEYS) : nullptr;
        std::string out = text ? text : "<none>";
        std::free(text);
        json_decref(root);
        return out;
    }
};

// The answer wraps the reply in customviewinfo. Code 0 carries the url of the last page whose
// showtype equals the view id (or "" when none matches), the matching badge without its act, and
// the whole reply as origin. A match without a url, or an error, gives -1.
TEST_F(CustomViewTest, TheAnswerCarriesTheMatchingBadgeAndPage) {
    struct Case {
        const char* name;
        const char* reply;
        int32_t code;
        const char* url;    // "url" of the answer, or of its "errordict"
        const char* badge;  // the badge entry
        const char* error;  // "error" of the answer
    };
    const Case cases[] = {
        {"a matching page",
         R"({"error":0,"badge":[{"showtype":1,"act":"x"},{"showtype":100001,"act":"custom","term":3}],"webview":[{"showtype":100001,"url":"http://p/a"}]})",
         0, "\"http://p/a\"", "{\"showtype\":100001,\"term\":3}", "<none>"},
        {"the last match wins", R"({"error":0,"webview":[{"showtype":100001,"url":"1"},{"showtype":100001,"url":"2"}]})", 0, "\"2\"",
         "{}", "<none>"},
        {"no matching page", R"({"error":0,"webview":[{"showtype":7,"url":"x"}]})", 0, "\"\"", "{}", "<none>"},
        {"an entry without a show type ends the walk", R"({"error":0,"webview":[{"url":"x"},{"showtype":100001,"url":"y"}]})", 0,
         "\"\"", "{}", "<none>"},
        {"a matching page without url", R"({"error":0,"webview":[{"showtype":100001}]})", -1, "<none>", "{}", "-1"},
        {"an error in the reply", R"({"error":5,"errormsg":"no event"})", -1, "<none>", "<none>", "5"},
        {"an error without a message", R"({"error":5})", -1, "<none>", "<none>", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plain.reset();
        Reply(c.reply);
        const Answer a = Request(100001);
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(a.code, c.code);
        ASSERT_TRUE(a.json);
        EXPECT_EQ(At(a.json, "error"), c.error);
        if (c.code == 0) {
            EXPECT_EQ(At(a.json, "url"), c.url);
            EXPECT_EQ(At(a.json, "badge"), c.badge);
            json_t* origin = json_loads(c.reply, 0, nullptr);
            char* text = json_dumps(origin, JSON_COMPACT | JSON_SORT_KEYS);
            EXPECT_EQ(At(a.json, "origin"), text);
            std::free(text);
            json_decref(origin);
        } else if (std::string(c.error) == "-1") {
            EXPECT_EQ(At(a.json, "errormsg"), "\"Missing url. Checked origin data.\"");
            EXPECT_EQ(At(a.json, "errordict", "badge"), "{}");
        } else {
            EXPECT_EQ(At(a.json, "errormsg"), std::string(c.name) == "an error in the reply" ? "\"no event\"" : "<none>");
        }
        // The per-request callback is cleared once it has answered.
        EXPECT_FALSE(t->tindralCBWithData);
    }
    // The reply's badges still reach the host callback, as for every show reply.
    EXPECT_EQ(codes, (std::vector<int32_t>{1, 100001}));
    // The request went out with the view id as its show type and the words of a notice.
    EXPECT_EQ(Inits().back().field("showtype"), "100001");
    EXPECT_EQ(Inits().back().field("act"), "\"custom\"");
    // type reads notice even though act was sent as custom.
    EXPECT_EQ(t->type, "notice");
}

// View ids outside the accepted ranges return -1 and neither call back nor send. Each request that
// starts in this test calls back once, with 0 or -1.
TEST_F(CustomViewTest, RefusedRequestsAnswerMinusOneAndStartedOnesAlwaysCallBackOnce) {
    EXPECT_EQ(Request(99999, -1).calls, 0);
    EXPECT_EQ(Request(-18, -1).calls, 0);
    EXPECT_EQ(Request(-10, -1).calls, 0);
    EXPECT_EQ(plain.request_count(), 0u);

    // A failed request: 16 for the host, the failure object for the request.
    plain.set_failure(FakePromoServer::kInit, FakePromoServer::Failure::kClose);
    // A closed connection reports 16 to tindralCB and hands the request an error object with 16
    // and a message.
    Answer a = Request(-12);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.code, -1);
    EXPECT_EQ(a.json, "{\"customviewinfo\":{\"error\":16,\"errormsg\":\"Network disconnected.\"}}");
    EXPECT_EQ(codes, std::vector<int32_t>{16});

    // A second request while one is pending is refused; the first still gets its answer.
    plain.reset();
    Reply("{\"error\":0}");
    Answer first;
    ASSERT_EQ(t->requestCustomViewInfo("u", -11, [&](int32_t code, const auto&) {
        ++first.calls;
        first.code = code;
    }),
              0);
    // A second request while the first is waiting is refused with -1, and its callback must not
    // run.
    EXPECT_EQ(t->requestCustomViewInfo("u", -11, [](int32_t, const auto&) { ADD_FAILURE(); }), -1);
    Settle();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.code, 0);

    // No device id: the callback hears of the failure rather than waiting for ever.
    testsupport::StoreDid("");
    a = Request(-16);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.code, -1);
    EXPECT_FALSE(t->tindralCBWithData);
    testsupport::StoreDid("100000000042");

    // A show request in flight, then a promotion on screen: the same.
    plain.set_failure(FakePromoServer::kInit, FakePromoServer::Failure::kStall);
    t->requestShowForNoticeExWith("u", "");
    ASSERT_TRUE(RunUntil([&] { return t->network != nullptr; }));
    codes.clear();
    a = Request(-13);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.code, -1);
    EXPECT_EQ(codes, std::vector<int32_t>{2}) << "the request in flight's close code";
    // An empty controller is set as the singleton's webViewController, the state of a promotion on
    // screen. The request is then refused with no code reported.
    t->network = nullptr;
    t->webViewController = std::make_shared<TindralWebViewController>();
    codes.clear();
    a = Request(-13);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.code, -1);
    EXPECT_TRUE(codes.empty());
}

// ---- Review ----

TEST_F(ControllerTest, TheReviewPopUpShowsOnlyWhenEveryConditionHolds) {
    // reviewReplyShows needs a successful exchange, a 2xx status and a JSON object with error 0, a
    // url, a non-null label and show equal to the number 1.
    struct Case {
        const char* name;
        int error;
        long status;
        const char* body;
        bool shows;
    };
    const Case cases[] = {
        {"all hold", host::HTTP_OK, 200, R"({"error":0,"url":"u","label":"l","show":1})", true},
        {"2xx", host::HTTP_OK, 299, R"({"error":0,"url":"u","label":"l","show":1})", true},
        {"a failed exchange", host::HTTP_ERR_CONNECT, 0, R"({"error":0,"url":"u","label":"l","show":1})", false},
        {"status 300", host::HTTP_OK, 300, R"({"error":0,"url":"u","label":"l","show":1})", false},
        {"not JSON", host::HTTP_OK, 200, "<html>", false},
        {"JSON but no object", host::HTTP_OK, 200, "[1]", false},
        {"an error", host::HTTP_OK, 200, R"({"error":1,"url":"u","label":"l","show":1})", false},
        {"no url", host::HTTP_OK, 200, R"({"error":0,"label":"l","show":1})", false},
        {"a null label", host::HTTP_OK, 200, R"({"error":0,"url":"u","label":null,"show":1})", false},
        {"show 0", host::HTTP_OK, 200, R"({"error":0,"url":"u","label":"l","show":0})", false},
        {"show as text", host::HTTP_OK, 200, R"({"error":0,"url":"u","label":"l","show":"1"})", false},
    };
    for (const Case& c : cases) {
        host::HttpResponse r;
        r.error = c.error;
        r.status = c.status;
        r.body = c.body;
        EXPECT_EQ(Tindral::reviewReplyShows(r), c.shows) << c.name;
    }

    // The pop-up is presented on a window's root view controller, so the test builds one.
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();
    window->set_root_view_controller(root);
    plain.set_handler("/api/review", [](const FakePromoServer::Request&) {
        return FakePromoServer::Json(R"({"error":0,"url":"u","label":"l","show":0})");
    });
    // uid, vid and did are sent as JSON strings in mq_ fields, and a reply with show 0 presents
    // nothing.
    EXPECT_EQ(t->requestShowAppReviewPopup("u", "v", "d"), 0);
    Settle();
    ASSERT_EQ(plain.requests_of("/api/review").size(), 1u);
    const auto request = plain.requests_of("/api/review")[0];
    EXPECT_EQ(request.field("mq_uid"), "\"u\"");
    EXPECT_EQ(request.field("mq_vid"), "\"v\"");
    EXPECT_EQ(request.field("mq_did"), "\"d\"");
    EXPECT_EQ(root->presented(), nullptr);
    plain.set_handler("/api/review", [](const FakePromoServer::Request&) {
        return FakePromoServer::Json(R"({"error":0,"url":"u","label":"l","show":1})");
    });
    EXPECT_EQ(t->requestShowAppReviewPopup("u", "v", "d"), 0);
    Settle();
    auto* popup = dynamic_cast<ReviewPopupController*>(root->presented());
    ASSERT_NE(popup, nullptr);
    // The pop-up uses the ReviewPopupiPhone layout and keeps the three ids and the reply.
    EXPECT_EQ(popup->nibName, "ReviewPopupiPhone");
    EXPECT_EQ(popup->did, "d");
    EXPECT_EQ(popup->uid, "u");
    EXPECT_EQ(popup->vid, "v");
    EXPECT_STREQ(json_string_value(json_object_get(popup->jsonData, "label")), "l");
    // Opening reports 11 and closing with a title reports 12.
    t->reviewPopupDidOpen();
    t->reviewPopupDidCloseWithTitle("Later");
    EXPECT_EQ(codes, (std::vector<int32_t>{11, 12}));
}

}  // namespace
