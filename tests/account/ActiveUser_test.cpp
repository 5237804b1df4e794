// The account core's start sequence against the fake gateway, its DID for the game and the other
// modules, the session log through the lifecycle and its notices.
#include "account/ActiveUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "account/ActiveUserModuleManager.h"
#include "account/ActiveUserRootViewController.h"
#include "account/ActiveUserSession.h"
#include "account/ActiveUserViewController.h"
#include "account/AgreementTermsUIALController.h"
#include "account/AgreementData.h"
#include "account/AgreementUtil.h"
#include "account/BlockPopupViewController.h"
#include "account/MaintenancePopupViewController.h"
#include "account/NRVCommonData.h"
#include "account/NRVDownloadCheck.h"
#include "account_core_fixture.h"
#include "account_terms_fixture.h"
#include "host/host_alert.h"
#include "host/host_defaults.h"
#include "host/host_http.h"
#include "host/host_log.h"
#include "host/host_notify.h"
#include "host/host_plist.h"
#include "host/host_queue.h"
#include "host/host_settings.h"
#include "host/host_text.h"
#include "host/host_view.h"
#include "host/host_window.h"
#include "platform/RZ_kernel.h"
#include "support/engine_reset.h"

namespace {

// ---- The start sequence ----

TEST_F(Core, StartSequenceByReply) {
    // Each row sets up one start. The device's MCC and country pick an entry of the local terms
    // table when the gateway gives no reply. In the custom table, country "KR" matches the second
    // entry's "kr", not the first entry's mcc 999 or "jp", so its file "agreement" opens. With a
    // reply, a page opens for "show":1, and also for "show":0 when an "agreement_ex" address comes
    // with it. A stored version 1 lets the 450/KR device go on with no page.
    const struct {
        const char* what;
        const char* reply;     // "get_agreement" reply; null: no gateway
        const char* mcc;
        const char* country;
        const char* table;     // local terms table; null: the sample one
        bool agreedBefore;
        bool page;             // an agreement page opens
        const char* localFile; // the page's local file, or null for the gateway's address
        bool goesOn;           // the game hears 0 before the start returns
    } rows[] = {
        {"status 0", R"({"errno":0,"agreement":{"show":0,"review_url":"http://t.example/r"}})", "", "US", nullptr, false,
         false, nullptr, true},
        {"status 1", R"({"errno":0,"agreement":{"show":1,"url":"http://t.example/a"}})", "", "US", nullptr, false, true,
         nullptr, false},
        {"status 3", R"({"errno":0,"agreement":{"show":0,"review_url":"r"},"agreement_ex":{"url":"http://t.example/x"}})",
         "", "US", nullptr, false, true, nullptr, false},
        {"no reply, agreed before", nullptr, "450", "KR", nullptr, true, false, nullptr, true},
        {"no reply, the first entry by MCC", nullptr, "450", "US", nullptr, false, true, "agreement", false},
        {"no reply, a lower-case region", nullptr, "", "KR",
         R"([{"mcc":[999],"country":["jp"],"version":1,"file":"privacy"},{"mcc":[],"country":["kr"],"version":2,"file":"agreement"}])",
         false, true, "agreement", false},
        {"no reply, nothing matches", nullptr, "", "US", nullptr, false, false, nullptr, true},
    };
    // Each row rebuilds the fixture with TearDown, Forget and SetUp in that order, so a version
    // saved or a page opened by an earlier row cannot carry into the next one.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        Forget();
        SetUp();
        // The reply or its absence must be in place before the start, since the start asks the
        // gateway itself.
        if (row.reply) AgreementReply(row.reply);
        else NoGateway();
        Device(row.mcc, row.country);
        if (row.table) TermsTable(row.table);
        // The core compares this stored version with the matching entry's. The test drops its own
        // reference after saving, as jansson's counting requires of the json_integer it made.
        if (row.agreedBefore) {
            json_t* version = json_integer(1);
            AgreementUtil::saveAgreementVersion(version);
            json_decref(version);
        }

        // The checks straight after this call run before any settling. So a row that goes on must
        // have called the game back with 0 inside the start itself, while a row that opens a page
        // must not have called it back yet.
        RZ_ActiveUserStart();
        EXPECT_EQ(AgreeCalls(), row.goesOn ? std::vector<int32_t>{0} : std::vector<int32_t>{});
        EXPECT_EQ(PageOpen(), row.page);
        // Reading the file name only when a page is really open keeps a failed expectation from
        // going on to read the root controller of a page that is not there. Gateway rows expect no
        // file name, so their page shows the gateway's address.
        if (row.page && PageOpen()) {
            EXPECT_EQ(ActiveUser::shared().activeUserRootViewController()->htmlFileNameString(),
                      row.localFile ? std::optional<std::string>(row.localFile) : std::nullopt);
        }
        // For rows that stop at a page, the predicate is already true. Only rows that go on wait
        // here for the DID step to report.
        Settle([&] { return !row.goesOn || !DidCalls().empty(); });
        // The DID is checked only where the gateway answered, since only then does the fake
        // gateway give the DID step its reply.
        if (row.goesOn && row.reply) {
            ASSERT_EQ(DidCalls().size(), 1u);
            EXPECT_EQ(DidCalls()[0].result, 0);
            // A DID that succeeds is heard on the main thread. A failing one, in the later test,
            // is heard on the DID queue instead.
            EXPECT_TRUE(DidCalls()[0].onMain);
            EXPECT_STREQ(RZ_ActiveUserGetDID(), kDid);
        }
        // While the terms are open, the DID step has not started, so nothing may be heard from it,
        // even after settling.
        if (!row.goesOn) {
            EXPECT_TRUE(DidCalls().empty()) << "no DID before the terms are settled";
        }
        // When no entry matches, the game goes on but no version is written. getAgreementVersion
        // then gives null, and json_decref of null does nothing in jansson.
        if (std::string(row.what) == "no reply, nothing matches") {
            json_t* version = AgreementUtil::getAgreementVersion();
            EXPECT_EQ(version, nullptr) << "no version stored";
            json_decref(version);
        }
        EXPECT_TRUE(host::alerts_shown().empty());
        // The page is closed before the next row tears the fixture down, so that no view stays
        // over the next row's root.
        ClosePage();
    }
}

// The page of the first matching entry: once the user agrees, the game goes on and the entry's
// version is stored, so the next start shows nothing.
TEST_F(Core, AgreeingOnTheLocalPageStoresItsVersion) {
    // With no gateway, the 450/KR device finds its entry in the sample table. A page opens, and
    // the game waits for the agreement.
    NoGateway();
    Device("450", "KR");
    RZ_ActiveUserStart();
    ASSERT_TRUE(PageOpen());
    EXPECT_TRUE(AgreeCalls().empty());
    // Posting the notification stands in for the page's own report. The core then calls the game
    // back with 0 and closes the page. It also stores the version of the matching entry, which is
    // 1 here.
    host::notification_post(kPostUserAgreeNotification);
    EXPECT_EQ(AgreeCalls(), std::vector<int32_t>{0});
    EXPECT_FALSE(PageOpen());
    json_t* version = AgreementUtil::getAgreementVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(json_integer_value(version), 1);
    json_decref(version);
    EXPECT_TRUE(AgreementUtil::checkAgreement());

    // The stored version now matches, so this start opens no page and calls the game back again at
    // once, which makes the list {0, 0}.
    RZ_ActiveUserStart();
    EXPECT_EQ(AgreeCalls(), (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(PageOpen());
}

TEST_F(Core, AMissingResourceBundleShowsTheAlertAndCallsNothing) {
    // Without the resource bundle, the start ends at a buttonless alert. Neither the game nor the
    // DID step is ever called back, and no page opens.
    std::filesystem::remove_all(home.path() + "/bundle/NRVActiveUserResources.bundle");
    AgreementReply(R"({"errno":0,"agreement":{"show":1,"url":"http://t.example/a"}})");
    RZ_ActiveUserStart();
    Settle();
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(host::alerts_shown()[0].title, "BUNDLE ERROR!!");
    EXPECT_EQ(host::alerts_shown()[0].message, "NRVActiveUserResources.bundle NOT FOUND!!!!!");
    EXPECT_TRUE(host::alerts_shown()[0].buttons.empty());
    EXPECT_TRUE(AgreeCalls().empty());
    EXPECT_TRUE(DidCalls().empty());
    EXPECT_FALSE(PageOpen());
}

// A page that reports both agreements goes on twice: the game hears 0 twice and two DID steps run
// one after the other; the agreement log still goes once.
TEST_F(Core, BothAgreementsGoOnTwiceAndTheLogGoesOnce) {
    AgreementReply(R"({"errno":0,"agreement":{"show":1,"url":"http://t.example/a"}})");
    Answer("agreement", [](const std::string&) { return R"({"errno":0})"; });
    RZ_ActiveUserStart();
    ASSERT_TRUE(PageOpen());
    // Both schemes are saved directly, as the page would save them, before the two notifications.
    // Each notification calls the game back with 0 and starts its own DID step, so two DID calls
    // are awaited.
    AgreementUtil::saveAgreementScheme(std::string("nrv://activeuser?agreement=1"));
    AgreementUtil::saveAgreementSchemeEx(std::string("nrv://activeuser?agreement_ex=1"));
    host::notification_post(kPostUserAgreeNotification);
    host::notification_post(kPostSmsAgreeNotification);
    EXPECT_EQ(AgreeCalls(), (std::vector<int32_t>{0, 0}));
    ASSERT_TRUE(Settle([] { return DidCalls().size() == 2; }));
    for (const DidCall& c : DidCalls()) EXPECT_EQ(c.result, 0);
    // The agreement log is sent once, even after both notifications, and it carries both saved
    // schemes together with the DID.
    const auto logs = secure.requests_of("agreement");
    ASSERT_EQ(logs.size(), 1u);
    json_t* body = Body(logs[0]);
    EXPECT_EQ(Text(body, "agreement"), "nrv://activeuser?agreement=1");
    EXPECT_EQ(Text(body, "agreement_ex"), "nrv://activeuser?agreement_ex=1");
    EXPECT_EQ(Text(body, "did"), kDid);
    json_decref(body);
    EXPECT_EQ(Apis().front(), "get_agreement");
    // The fixture's captured log text is searched for both the DID and the gateway's host. Neither
    // may appear.
    EXPECT_EQ(log.find(kDid), std::string::npos) << "the DID is never logged";
    EXPECT_EQ(log.find("t.example"), std::string::npos) << "agreement addresses are never logged";
}

// ---- The DID ----

TEST_F(Core, ADIDFailureCallsBackOneOnTheDIDQueue) {
    // The DID reply fails with errno 7 in both rows. The game hears 1 on the DID queue, and
    // downErrorCode keeps the 7. RZ_ActiveUserGetDID gives the DID stored earlier, or "0" when
    // nothing was stored.
    const struct {
        const char* what;
        const char* stored;  // a DID stored earlier, or null
        const char* expected;
    } rows[] = {
        {"nothing stored", nullptr, "0"},
        {"a DID stored earlier", "2718281828", "2718281828"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        Forget();
        SetUp();
        Answer("get_agreement", [](const std::string&) { return R"({"errno":0,"agreement":{"show":0,"review_url":"r"}})"; });
        DidReply(R"({"errno":7,"error":"refused"})");
        if (row.stored)
            host::defaults_set_string(NRVDownloadCheck::getDIDValueKey().c_str(), *NRVDownloadCheck::storedValueOfDid(row.stored));
        RZ_ActiveUserStart();
        ASSERT_TRUE(Settle([] { return !DidCalls().empty(); }));
        EXPECT_EQ(DidCalls()[0].result, 1);
        EXPECT_FALSE(DidCalls()[0].onMain) << "the failure is heard on the DID queue";
        EXPECT_EQ(ActiveUser::shared().downErrorCode(), 7);
        EXPECT_STREQ(RZ_ActiveUserGetDID(), row.expected);
        // With no DID, no agreement log is sent.
        EXPECT_TRUE(secure.requests_of("agreement").empty()) << "no agreement log without a DID";
    }
}

TEST_F(Core, TheOtherModulesDIDByState) {
    // Rows for another module's request. Before any start, it gets "0" with -105 and "Need
    // StartSession". After a start with no gateway, it gets "0" with -1 and "Get DID Error". A DID
    // stored earlier is handed back with 0 and an empty message, even with no start.
    const struct {
        const char* what;
        bool start;
        bool stored;
        bool gateway;
        std::string did;
        int code;
        const char* message;
    } rows[] = {
        {"before the start", false, false, true, "0", -105, "Need StartSession"},
        {"after a failure", true, false, false, "0", -1, "Get DID Error"},
        {"a stored DID", false, true, true, "31415926", 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        Forget();
        SetUp();
        if (!row.gateway) NoGateway();
        Answer("get_agreement", [](const std::string&) { return R"({"errno":0,"agreement":{"show":0,"review_url":"r"}})"; });
        if (row.stored)
            host::defaults_set_string(NRVDownloadCheck::getDIDValueKey().c_str(), *NRVDownloadCheck::storedValueOfDid("31415926"));
        if (row.start) {
            RZ_ActiveUserStart();
            Settle([] { return !DidCalls().empty(); });
        }
        // The starting values, 99 for the code and true for the main-thread flag, are values the
        // handler never gives. The checks therefore prove that the handler set each one.
        std::atomic<bool> heard{false};
        std::string did, message;
        int code = 99;
        bool onMain = true;
        ActiveUser::shared().getDIDWithCompletionHandler([&](const std::string& d, int c, const std::string& m) {
            did = d;
            code = c;
            message = m;
            onMain = host::is_main_thread();
            heard = true;
        });
        // The handler runs on the download queue, so it is drained before the checks. The handler
        // then finds that it is not on the main thread.
        ActiveUser::shared().downloadQueue().drain();
        ASSERT_TRUE(heard.load());
        EXPECT_FALSE(onMain);
        EXPECT_EQ(did, row.did);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(message, row.message);
        // Without a start, not even the terms check is asked, so the fake gateway must have
        // recorded no request at all.
        if (!row.start) {
            EXPECT_TRUE(Requests().empty()) << "nothing is asked before the terms are settled";
        }
    }
}

// The game reads the DID on the main thread while the DID queue writes it: the read is a copy
// taken under the core's lock (ThreadSanitizer watches this one).
TEST_F(Core, TheDIDIsReadOnTheMainThreadWhileTheQueueWritesIt) {
    AgreementReply(R"({"errno":0,"agreement":{"show":0,"review_url":"r"}})");
    RZ_ActiveUserStart();
    std::vector<std::string> seen;
    // The main thread reads the DID up to 2000 times. Every 50 reads, it runs the main loop once
    // so that the DID reply can land during the loop. Each read must be either "0" or the whole
    // DID, never a mix of the two.
    for (int i = 0; i < 2000 && seen.size() < 2000; ++i) {
        seen.emplace_back(RZ_ActiveUserGetDID());
        if (i % 50 == 0) host::run_once(0);
    }
    ASSERT_TRUE(Settle([] { return !DidCalls().empty(); }));
    for (const std::string& s : seen) EXPECT_TRUE(s == "0" || s == kDid) << s;
    EXPECT_STREQ(RZ_ActiveUserGetDID(), kDid);
    // Another module asks at the same time from its own thread.
    std::string other;
    // The handler is queued from another thread and joined before the queue is drained. The
    // handler then runs on the queue and sees the DID already written.
    std::thread asker([&] {
        ActiveUser::shared().getDIDWithCompletionHandler([&](const std::string& d, int, const std::string&) { other = d; });
    });
    asker.join();
    ActiveUser::shared().downloadQueue().drain();
    EXPECT_EQ(other, kDid);
}

// ---- The session log through the lifecycle ----

class CoreLifecycle : public Core {
protected:
    // Where the session log's latest entry ends (seconds since 1970).
    int64_t LastEnd() {
        // The latest end is the largest start plus length over all entries. For example, an entry
        // starting at kNow with length 65 ends at kNow + 65.
        int64_t end = 0;
        for (const auto& [start, length] : Sessions()) end = std::max(end, start + length);
        return end;
    }
    // The session log's entries as (start, length) pairs.
    std::vector<std::pair<int64_t, int64_t>> Sessions() {
        // Draining the session's queue first makes sure that any pending writes have reached the
        // plist before it is read.
        ActiveUser::shared().session().drain();
        std::vector<std::pair<int64_t, int64_t>> out;
        json_t* doc = host::plist_load_file(DocumentPath("AUSessionData.plist"));
        size_t i;
        json_t* e;
        // A missing file or missing "sessions" key gives jansson a null array, whose size is 0, so
        // the list comes back empty rather than failing.
        json_array_foreach(json_object_get(doc, "sessions"), i, e) {
            out.emplace_back(json_integer_value(json_object_get(e, "start")), json_integer_value(json_object_get(e, "length")));
        }
        json_decref(doc);
        return out;
    }
};

TEST_F(CoreLifecycle, RefreshEveryThirtySecondsPauseAndResume) {
    AgreementReply(R"({"errno":0,"agreement":{"show":0,"review_url":"r"}})");
    RZ_ActiveUserStart();
    ASSERT_TRUE(Settle([] { return !DidCalls().empty(); }));
    EXPECT_TRUE(ActiveUser::shared().hasRefreshTimer());
    // The refresh timer writes the session's length every 30 seconds: 30 at the first tick and 60
    // at the second.
    Advance(30);
    auto s = Sessions();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].second, 30);
    Advance(30);
    EXPECT_EQ(Sessions()[0].second, 60);

    Advance(5);
    // Going to the background writes the length at once, 65 after the extra 5 seconds, and stops
    // the timer. 120 seconds in the background then add nothing.
    host::notification_post("UIApplicationDidEnterBackgroundNotification");
    EXPECT_FALSE(ActiveUser::shared().hasRefreshTimer());
    EXPECT_EQ(Sessions()[0].second, 65);
    Advance(120);
    EXPECT_EQ(Sessions()[0].second, 65) << "no refresh in the background";

    // The return comes at kNow + 185, which is 30 + 30 + 5 + 120. The new timer's first write
    // comes 30 seconds later, at kNow + 215, and not at 214.
    host::notification_post("UIApplicationWillEnterForegroundNotification");
    EXPECT_TRUE(ActiveUser::shared().hasRefreshTimer());
    Advance(29);
    EXPECT_LT(LastEnd(), kNow + 214);
    Advance(1);
    EXPECT_EQ(LastEnd(), kNow + 215) << "the refresh runs again 30 seconds after the return";

    Advance(12);
    // Termination writes the end at once, without waiting for a tick: 215 + 12 gives kNow + 227.
    host::notification_post("UIApplicationWillTerminateNotification");
    EXPECT_EQ(LastEnd(), kNow + 227) << "termination pauses at once";
}

TEST_F(CoreLifecycle, ASecondStartRunsNoSecondSession) {
    AgreementReply(R"({"errno":0,"agreement":{"show":0,"review_url":"r"}})");
    RZ_ActiveUserStart();
    ASSERT_TRUE(Settle([] { return !DidCalls().empty(); }));
    Advance(20);
    RZ_ActiveUserStart();
    // The first Settle waits for the second check and callback. The second runs anything still
    // pending, so that a stray extra request would show in the counts.
    Settle([this] { return secure.requests_of("get_agreement").size() >= 2 && AgreeCalls().size() >= 2; });
    Settle();
    EXPECT_EQ(secure.requests_of("get_agreement").size(), 2u) << "the agreement check runs again";
    EXPECT_EQ(AgreeCalls(), (std::vector<int32_t>{0, 0}));
    // The second start repeats the terms check and the callback, but the session log keeps its
    // single entry.
    EXPECT_EQ(Sessions().size(), 1u);
}

// ---- Notices ----

TEST_F(Core, NoticeRepliesOpenTheirPopUps) {
    // Maintenance and update notices each open the maintenance pop-up and call back nothing while
    // it stands. A reply without a notice calls back 1, and no gateway at all calls back -1.
    const struct {
        const char* what;
        const char* reply;  // "get_notice" reply, or null: none
        std::vector<int> heard;
        bool popup;
    } rows[] = {
        {"maintenance", R"({"errno":0,"notice":{"title":"t","message":"m","remaining_time":"60","action":"2"}})", {}, true},
        {"update", R"({"errno":0,"notice":{"title":"t","message":"m","action":"1","url":"https://u.example"}})", {}, true},
        {"nothing to show", R"({"errno":0})", {1}, false},
        {"no reply", nullptr, {-1}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        Forget();
        SetUp();
        if (row.reply) {
            const std::string reply = row.reply;
            Answer("get_notice", [reply](const std::string&) { return reply; });
        } else {
            NoGateway();
        }
        std::vector<int> heard;
        ActiveUser::showNoticeUIwithCB([&heard](int code) { heard.push_back(code); });
        Settle();
        EXPECT_EQ(heard, row.heard);
        EXPECT_EQ(dynamic_cast<MaintenancePopupViewController*>(root->presented()) != nullptr, row.popup);
    }
}

// The configuration reply with a notice opens the pop-up of its contents.
TEST_F(Core, AConfigurationNoticeOpensItsPopUp) {
    // The configuration reply carries both a notice and an agreement with show 0. The pop-up
    // opens, and the game is not called back while it stands.
    Answer("get_config", [](const std::string&) {
        return R"({"errno":0,"notice":{"title":"t","message":"m","remaining_time":"60","action":"2"},"agreement":{"show":0,"review_url":"r"}})";
    });
    ActiveUser::shared().configDataCheck();
    Settle();
    EXPECT_NE(dynamic_cast<MaintenancePopupViewController*>(root->presented()), nullptr);
    EXPECT_TRUE(AgreeCalls().empty());
}

// ---- Pop-up presentation ----

// The server pop-ups stand over the game's screen: from system 8.0 on the pop-up itself covers
// the presenter's context; earlier, the presenter presents in its own context.
TEST_F(Core, ThePopUpsAreStyledToStandOverTheirPresenter) {
    const char* notice = R"({"errno":0,"notice":{"title":"t","message":"m","remaining_time":"60","action":"2"}})";
    const char* block = R"({"title":"t","message":"m","button":"b","action":2})";
    // Systems 9.0 and 8.0 give the pop-up over-current-context and the presenter full-screen. On
    // 7.1, the pop-up is full-screen and the presenter takes current-context.
    const struct {
        const char* version;
        int popup_style, presenter_style;
    } rows[] = {{"9.0", host::kModalPresentationOverCurrentContext, host::kModalPresentationFullScreen},
                {"8.0", host::kModalPresentationOverCurrentContext, host::kModalPresentationFullScreen},
                {"7.1", host::kModalPresentationFullScreen, host::kModalPresentationCurrentContext}};
    for (const auto& row : rows) {
        // Each version runs for both the notice pop-up and the block pop-up, on a fresh fixture
        // each time. The version is set after SetUp, so that SetUp does not replace it.
        for (bool isBlock : {false, true}) {
            SCOPED_TRACE(std::string(row.version) + (isBlock ? " block" : " notice"));
            TearDown();
            SetUp();
            host::device_profile_mut().system_version = row.version;
            // The test owns the parsed reply and releases it right after the show call. The pop-up
            // is presented only once settled.
            json_t* dict = json_loads(isBlock ? block : notice, 0, nullptr);
            ASSERT_NE(dict, nullptr);
            if (isBlock) ActiveUser::showBlockUI(dict);
            else ActiveUser::showNoticeUIEx(dict);
            json_decref(dict);
            Settle();
            host::ViewController* popup = root->presented();
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(dynamic_cast<BlockPopupViewController*>(popup) != nullptr, isBlock);
            EXPECT_EQ(popup->modal_presentation_style, row.popup_style);
            EXPECT_EQ(root->modal_presentation_style, row.presenter_style);
        }
    }
    // No block object: nothing.
    TearDown();
    SetUp();
    // A null block object presents nothing.
    ActiveUser::showBlockUI(nullptr);
    EXPECT_EQ(root->presented(), nullptr);
}

// ---- Entry points nothing in the game calls ----

TEST_F(Core, TheNoticeIsReadAndShownThroughTheClassEntries) {
    Answer("get_notice", [](const std::string&) {
        return std::string(R"({"errno":0,"notice":{"title":"Soon","message":"m","action":"3"}})");
    });
    // The caller owns the parsed reply that is returned, and releases it once it has been shown.
    json_t* reply = ActiveUser::getNoticeInfo();
    ASSERT_NE(reply, nullptr);
    EXPECT_STREQ(json_string_value(json_object_get(json_object_get(reply, "notice"), "title")), "Soon");
    ActiveUser::showNoticeUIEx(reply);
    json_decref(reply);
    Settle();
    auto* popup = dynamic_cast<MaintenancePopupViewController*>(root->presented());
    ASSERT_NE(popup, nullptr);
    // Action "3", with no remaining time, gives pop-up type 1.
    EXPECT_EQ(popup->popupType(), 1) << "the update layout: no remaining time";
}

TEST_F(Core, UserAgreeResetForgetsEveryAgreement) {
    // Every agreement mark is set first: version 3, the send flag, the UI confirmation, the log
    // flag, and saved data holding an agreement object. checkAgreement must then be true.
    json_t* version = json_integer(3);
    AgreementUtil::saveAgreementVersion(version);
    json_decref(version);
    AgreementUtil::saveAgreementSend();
    AgreementUtil::saveAgreementUIConfirm();
    AgreementUtil::saveAgreementLogSend(true);
    json_t* data = json_pack("{s:{s:i, s:s}}", "agreement", "version", 3, "review_url", "http://t.example/r");
    ASSERT_TRUE(AgreementData::saveAgreementData(data));
    json_decref(data);
    ASSERT_TRUE(ActiveUser::checkAgreement());

    // After the reset, the check fails, both send flags read false, and the saved data keeps no
    // "agreement" key.
    ActiveUser::userAgreeReset();
    EXPECT_FALSE(ActiveUser::checkAgreement());
    EXPECT_FALSE(AgreementUtil::isSendAgreement());
    EXPECT_FALSE(AgreementUtil::isSendAgreementLog());
    json_t* left = AgreementData::loadAgreementData();
    EXPECT_EQ(json_object_get(left, "agreement"), nullptr);
    json_decref(left);
}

TEST_F(Core, TheTestServerAndTheMessageBoxNotification) {
    // The test server flag starts off. useTestServer turns it on for the core and for its session
    // alike.
    EXPECT_FALSE(ActiveUser::shared().isUseTestServer());
    ActiveUser::useTestServer();
    EXPECT_TRUE(ActiveUser::shared().isUseTestServer());
    EXPECT_TRUE(ActiveUser::shared().session().isUseTestServer());
    ActiveUser::showAgreeUI();

    int heard = 0;
    host::notification_add_observer("showMessageBox", [&heard](const std::string&) { ++heard; });
    // showMessageBox only posts the "showMessageBox" notification, once per call.
    ActiveUser::showMessageBox();
    EXPECT_EQ(heard, 1);
}

// The terms screen of the saved review address; none saved, none shown.
TEST_F(Core, TheTermsScreenOfTheSavedReviewAddress) {
    // Without a saved review address, no terms controller is added to the root.
    ActiveUser::showAgreeTermsUI();
    EXPECT_TRUE(root->children().empty());
    json_t* data = json_pack("{s:{s:i, s:s}}", "agreement", "version", 1, "review_url", "http://t.example/review");
    ASSERT_TRUE(AgreementData::saveAgreementData(data));
    json_decref(data);
    // Once the address is saved, exactly one terms controller is added as a child, showing the
    // saved review_url.
    ActiveUser::showAgreeTermsUI();
    ASSERT_EQ(root->children().size(), 1u);
    auto* screen = dynamic_cast<AgreementTermsUIALController*>(root->children()[0].get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->webViewURL(), std::optional<std::string>("http://t.example/review"));
}

// The resource bundle's agreement page opens over the top-most view without becoming the core's
// open page; without the bundle the alert shows.
TEST_F(Core, TheUserAgreementPageOpensFromTheResourceBundle) {
    // The page's view is added over the root, but the core does not count it as its open page.
    ActiveUser::shared().showUserAgreement();
    EXPECT_FALSE(PageOpen());
    ASSERT_EQ(root->view()->subviews().size(), 1u) << "the page's view over the root";
    EXPECT_TRUE(host::alerts_shown().empty());
    // releaseRetired keeps a page whose view is still shown.
    ActiveUser::shared().releaseRetired();
    EXPECT_EQ(root->view()->subviews().size(), 1u) << "kept while it shows";
    // The view is removed by hand and the page's loading is cut off before the next release, so
    // that nothing from it stays for the missing-bundle case.
    root->view()->subviews()[0]->remove_from_superview();
    host::http_reset();
    Settle();
    ActiveUser::shared().releaseRetired();

    std::filesystem::remove_all(home.path() + "/bundle/NRVActiveUserResources.bundle");
    // Without the bundle, only the alert shows and nothing is added over the root.
    ActiveUser::shared().showUserAgreement();
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(host::alerts_shown()[0].title, "BUNDLE ERROR!!");
    EXPECT_TRUE(root->view()->subviews().empty());
}

// This exit hook throws the status as ExitCalled, so the exit action can be caught instead of
// ending the test process. It never returns.
[[noreturn]] void ThrowExit(int32_t status) { throw testsupport::ExitCalled{status}; }

// The in-view update pop-up's button by its action.
TEST_F(Core, TheInViewUpdateButtonByItsAction) {
    // The hook stays in place for the whole test and is taken off at the end with nullptr.
    RZ_knlSetExitHook(ThrowExit);
    ActiveUser& u = ActiveUser::shared();
    host::app_window_reset();

    // 1: the address opens when it has at least two characters.
    u.setForcedUpdateAction(ActiveUser::kForcedUpdateOpenURL);
    // A one-character address opens nothing. The full address is opened once.
    u.setNoticeURLString("x");
    u.updatePopupButtonAction(nullptr);
    EXPECT_TRUE(host::opened_urls().empty());
    u.setNoticeURLString("https://store.example/app");
    u.updatePopupButtonAction(nullptr);
    EXPECT_EQ(host::opened_urls(), std::vector<std::string>{"https://store.example/app"});

    // 2: the process ends with status 0.
    u.setForcedUpdateAction(ActiveUser::kForcedUpdateExit);
    // Starting from -1 means that a caught 0 can only have come from the exit action.
    int status = -1;
    try {
        u.updatePopupButtonAction(nullptr);
    } catch (const testsupport::ExitCalled& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 0);

    // 3: the back goes at once, the box shrinks and fades, then goes, and the start goes on.
    auto back = std::make_shared<host::View>(host::Rect{0, 0, 480, 320});
    back->tag = ActiveUser::kUpdatePopupBackTag;
    auto box = std::make_shared<host::View>(host::Rect{90, 60, 300, 200});
    box->tag = ActiveUser::kUpdatePopupBoxTag;
    root->view()->add_subview(back);
    root->view()->add_subview(box);
    u.setForcedUpdateAction(ActiveUser::kForcedUpdateClose);
    // The close action removes the back at once. The box is set straight to its end values: 40% of
    // its size about the same centre, so 300x200 at (90, 60) becomes 120x80 at (180, 120), with
    // alpha 0.
    u.updatePopupButtonAction(nullptr);
    EXPECT_EQ(back->superview(), nullptr);
    EXPECT_EQ(box->superview(), root->view().get());
    EXPECT_EQ(box->frame, (host::Rect{180, 120, 120, 80}));
    EXPECT_EQ(box->alpha, 0.0f);
    EXPECT_TRUE(AgreeCalls().empty());
    // After 0.2 s, the box is gone and the start goes on, calling the game back with 0.
    Advance(0.2);
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_EQ(AgreeCalls(), std::vector<int32_t>{0}) << "nothing to show: the game goes on";

    // Any other action does nothing.
    u.setForcedUpdateAction(0);
    // Action 0 matches none of the three, so still only the one address has been opened.
    u.updatePopupButtonAction(nullptr);
    EXPECT_EQ(host::opened_urls().size(), 1u);
    RZ_knlSetExitHook(nullptr);
    host::app_window_reset();
}

TEST_F(Core, TheLabelTakesTheHeightItsTextNeeds) {
    // The label starts 5 high at width 120. setHeightOfString sets the label's height to what the
    // text needs and returns that height.
    host::Label label(host::Rect{0, 0, 120, 5});
    label.font = host::FontDescription{"system", 14};
    host::TextFont* font = host::text_font_system(14);
    ASSERT_NE(font, nullptr);
    // The expected line height comes from the same system font of size 14. The font is released
    // after it has been measured.
    const float line = host::text_font_line_height(font);
    host::text_font_release(font);

    const double one = ActiveUser::setHeightOfString("Short", label);
    EXPECT_FLOAT_EQ(static_cast<float>(one), label.frame.height);
    EXPECT_NEAR(one, line, 1.0);
    const double many = ActiveUser::setHeightOfString(
        "A notice long enough to need several lines at this width, with no limit on the height", label);
    EXPECT_FLOAT_EQ(static_cast<float>(many), label.frame.height);
    // A long text grows past three lines, with no cap on the height, and the width stays 120. An
    // empty string gives a height of 0.
    EXPECT_GT(many, 3 * line - 1) << "no height limit";
    EXPECT_EQ(label.frame.width, 120.0f);
    EXPECT_EQ(ActiveUser::setHeightOfString("", label), 0.0);
}

TEST_F(Core, ControlsKeepTheirTouchesFromRecognisers) {
    host::Button button(host::Rect{0, 0, 10, 10});
    host::Label label;
    host::View plain;
    // With a null recognizer, the answer here depends only on the touched view: a button keeps its
    // touch, while a label or a plain view lets the recognizer have it.
    EXPECT_FALSE(ActiveUser::gestureRecognizerShouldReceiveTouch(nullptr, &button));
    EXPECT_TRUE(ActiveUser::gestureRecognizerShouldReceiveTouch(nullptr, &label));
    EXPECT_TRUE(ActiveUser::gestureRecognizerShouldReceiveTouch(nullptr, &plain));
}

// The capture has the view's size at scale 1 and is transparent where nothing is drawn.
TEST_F(Core, TheCaptureOfAView) {
    // The 6x4 view has a red subview over its left three columns. The capture is taken at scale 1,
    // so its pixels map one to one onto points.
    host::View view(host::Rect{50, 50, 6, 4});
    auto red = std::make_shared<host::View>(host::Rect{0, 0, 3, 4});
    red->background_color = host::Color{1, 0, 0, 1};
    view.add_subview(red);
    auto picture = ActiveUser::captureWithView(view);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->scale, 1.0f);
    ASSERT_EQ(picture->bitmap.width, 6);
    ASSERT_EQ(picture->bitmap.height, 4);
    // Pixels inside the red subview, at the corners (0, 0) and (2, 3), hold the red value. Column
    // 3, beyond it, is all zero.
    EXPECT_EQ(picture->bitmap.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(picture->bitmap.at(2, 3), 0xFF0000FFu);
    EXPECT_EQ(picture->bitmap.at(3, 0), 0u) << "not opaque";
}

}  // namespace
