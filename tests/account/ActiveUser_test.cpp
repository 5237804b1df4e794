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
#include "account/AgreementUtil.h"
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

namespace {

// ---- The start sequence ----

TEST_F(Core, StartSequenceByReply) {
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
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        Forget();
        SetUp();
        if (row.reply) AgreementReply(row.reply);
        else NoGateway();
        Device(row.mcc, row.country);
        if (row.table) TermsTable(row.table);
        if (row.agreedBefore) {
            json_t* version = json_integer(1);
            AgreementUtil::saveAgreementVersion(version);
            json_decref(version);
        }

        RZ_ActiveUserStart();
        EXPECT_EQ(AgreeCalls(), row.goesOn ? std::vector<int32_t>{0} : std::vector<int32_t>{});
        EXPECT_EQ(PageOpen(), row.page);
        if (row.page && PageOpen()) {
            EXPECT_EQ(ActiveUser::shared().activeUserRootViewController()->htmlFileNameString(),
                      row.localFile ? std::optional<std::string>(row.localFile) : std::nullopt);
        }
        Settle([&] { return !row.goesOn || !DidCalls().empty(); });
        if (row.goesOn && row.reply) {
            ASSERT_EQ(DidCalls().size(), 1u);
            EXPECT_EQ(DidCalls()[0].result, 0);
            EXPECT_TRUE(DidCalls()[0].onMain);
            EXPECT_STREQ(RZ_ActiveUserGetDID(), kDid);
        }
        if (!row.goesOn) {
            EXPECT_TRUE(DidCalls().empty()) << "no DID before the terms are settled";
        }
        if (std::string(row.what) == "no reply, nothing matches") {
            json_t* version = AgreementUtil::getAgreementVersion();
            EXPECT_EQ(version, nullptr) << "no version stored";
            json_decref(version);
        }
        EXPECT_TRUE(host::alerts_shown().empty());
        ClosePage();
    }
}

// The page of the first matching entry: once the user agrees, the game goes on and the entry's
// version is stored, so the next start shows nothing.
TEST_F(Core, AgreeingOnTheLocalPageStoresItsVersion) {
    NoGateway();
    Device("450", "KR");
    RZ_ActiveUserStart();
    ASSERT_TRUE(PageOpen());
    EXPECT_TRUE(AgreeCalls().empty());
    host::notification_post(kPostUserAgreeNotification);
    EXPECT_EQ(AgreeCalls(), std::vector<int32_t>{0});
    EXPECT_FALSE(PageOpen());
    json_t* version = AgreementUtil::getAgreementVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(json_integer_value(version), 1);
    json_decref(version);
    EXPECT_TRUE(AgreementUtil::checkAgreement());

    RZ_ActiveUserStart();
    EXPECT_EQ(AgreeCalls(), (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(PageOpen());
}

TEST_F(Core, AMissingResourceBundleShowsTheAlertAndCallsNothing) {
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
    AgreementUtil::saveAgreementScheme(std::string("nrv://activeuser?agreement=1"));
    AgreementUtil::saveAgreementSchemeEx(std::string("nrv://activeuser?agreement_ex=1"));
    host::notification_post(kPostUserAgreeNotification);
    host::notification_post(kPostSmsAgreeNotification);
    EXPECT_EQ(AgreeCalls(), (std::vector<int32_t>{0, 0}));
    ASSERT_TRUE(Settle([] { return DidCalls().size() == 2; }));
    for (const DidCall& c : DidCalls()) EXPECT_EQ(c.result, 0);
    const auto logs = secure.requests_of("agreement");
    ASSERT_EQ(logs.size(), 1u);
    json_t* body = Body(logs[0]);
    EXPECT_EQ(Text(body, "agreement"), "nrv://activeuser?agreement=1");
    EXPECT_EQ(Text(body, "agreement_ex"), "nrv://activeuser?agreement_ex=1");
    EXPECT_EQ(Text(body, "did"), kDid);
    json_decref(body);
    EXPECT_EQ(Apis().front(), "get_agreement");
    EXPECT_EQ(log.find(kDid), std::string::npos) << "the DID is never logged";
    EXPECT_EQ(log.find("t.example"), std::string::npos) << "agreement addresses are never logged";
}

// ---- The DID ----

TEST_F(Core, ADIDFailureCallsBackOneOnTheDIDQueue) {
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
        EXPECT_TRUE(secure.requests_of("agreement").empty()) << "no agreement log without a DID";
    }
}

TEST_F(Core, TheOtherModulesDIDByState) {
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
        ActiveUser::shared().downloadQueue().drain();
        ASSERT_TRUE(heard.load());
        EXPECT_FALSE(onMain);
        EXPECT_EQ(did, row.did);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(message, row.message);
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
    for (int i = 0; i < 2000 && seen.size() < 2000; ++i) {
        seen.emplace_back(RZ_ActiveUserGetDID());
        if (i % 50 == 0) host::run_once(0);
    }
    ASSERT_TRUE(Settle([] { return !DidCalls().empty(); }));
    for (const std::string& s : seen) EXPECT_TRUE(s == "0" || s == kDid) << s;
    EXPECT_STREQ(RZ_ActiveUserGetDID(), kDid);
    // Another module asks at the same time from its own thread.
    std::string other;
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
        int64_t end = 0;
        for (const auto& [start, length] : Sessions()) end = std::max(end, start + length);
        return end;
    }
    // The session log's entries as (start, length) pairs.
    std::vector<std::pair<int64_t, int64_t>> Sessions() {
        ActiveUser::shared().session().drain();
        std::vector<std::pair<int64_t, int64_t>> out;
        json_t* doc = host::plist_load_file(DocumentPath("AUSessionData.plist"));
        size_t i;
        json_t* e;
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
    Settle([] { return !DidCalls().empty(); });
    EXPECT_TRUE(ActiveUser::shared().hasRefreshTimer());
    Advance(30);
    auto s = Sessions();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].second, 30);
    Advance(30);
    EXPECT_EQ(Sessions()[0].second, 60);

    Advance(5);
    host::notification_post("UIApplicationDidEnterBackgroundNotification");
    EXPECT_FALSE(ActiveUser::shared().hasRefreshTimer());
    EXPECT_EQ(Sessions()[0].second, 65);
    Advance(120);
    EXPECT_EQ(Sessions()[0].second, 65) << "no refresh in the background";

    host::notification_post("UIApplicationWillEnterForegroundNotification");
    EXPECT_TRUE(ActiveUser::shared().hasRefreshTimer());
    Advance(29);
    EXPECT_LT(LastEnd(), kNow + 214);
    Advance(1);
    EXPECT_EQ(LastEnd(), kNow + 215) << "the refresh runs again 30 seconds after the return";

    Advance(12);
    host::notification_post("UIApplicationWillTerminateNotification");
    EXPECT_EQ(LastEnd(), kNow + 227) << "termination pauses at once";
}

TEST_F(CoreLifecycle, ASecondStartRunsNoSecondSession) {
    AgreementReply(R"({"errno":0,"agreement":{"show":0,"review_url":"r"}})");
    RZ_ActiveUserStart();
    Settle([] { return !DidCalls().empty(); });
    Advance(20);
    RZ_ActiveUserStart();
    Settle();
    EXPECT_EQ(secure.requests_of("get_agreement").size(), 2u) << "the agreement check runs again";
    EXPECT_EQ(AgreeCalls(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(Sessions().size(), 1u);
}

// ---- Notices ----

TEST_F(Core, NoticeRepliesOpenTheirPopUps) {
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
    Answer("get_config", [](const std::string&) {
        return R"({"errno":0,"notice":{"title":"t","message":"m","remaining_time":"60","action":"2"},"agreement":{"show":0,"review_url":"r"}})";
    });
    ActiveUser::shared().configDataCheck();
    Settle();
    EXPECT_NE(dynamic_cast<MaintenancePopupViewController*>(root->presented()), nullptr);
    EXPECT_TRUE(AgreeCalls().empty());
}

}  // namespace
