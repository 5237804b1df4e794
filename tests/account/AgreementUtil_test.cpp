/*
 * Checks AgreementUtil against a scripted gateway: each reply to "get_agreement", "get_config" and
 * "get_notice" is matched to the result's status, the agreement property list left in the document
 * directory and the alerts shown. The Agreement fixture writes and rereads that list and reads
 * "status" out of a result while releasing it, so a call can be passed straight in. Further tests
 * trace the fields each request carries, the user-default keys and files kept apart per server
 * state, the moving of live keys stored under older names, and an alert raised off the main thread
 * waiting for the main run loop.
 */
#include "account/AgreementUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "account/AgreementData.h"
#include "account/NRVDownloadCheck.h"
#include "account_fixture.h"
#include "host/host_plist.h"

namespace {

using Misbehaviour = testsupport::FakeGateway::Misbehaviour;

class Agreement : public AccountTest {
protected:
    // Returns a fresh reference that every caller here releases with json_decref.
    json_t* SavedFile() const { return host::plist_load_file(DocumentPath("AgreementData.plist")); }
    void SaveFile(const char* json) {
        // With flags 0 jansson accepts only an object or an array at the top, which every text
        // passed here is.
        json_t* v = json_loads(json, 0, nullptr);
        ASSERT_TRUE(host::plist_save_file(DocumentPath("AgreementData.plist"), v));
        json_decref(v);
    }
    // Takes over the reference and releases it, so the result of a call can be passed straight in;
    // a missing or non-integer "status" reads as 0.
    static int Status(json_t* result) {
        const int s = static_cast<int>(json_integer_value(json_object_get(result, "status")));
        json_decref(result);
        return s;
    }
};

// What each reply to "get_agreement" gives, and what the agreement file holds afterwards: the
// reply less its nulls when the page is to be shown, the old data with only "review_url" patched
// when it is not, and the old file whenever the reply gives no usable answer.
TEST_F(Agreement, RepliesGiveAStatusAndTheSavedFile) {
    // "version" and "keep" are fields no reply carries, so a row that patches "review_url" shows
    // they survive.
    const char* kOld = R"({"errno":0,"agreement":{"show":1,"url":"https://t.example/p","review_url":"old","version":3},"keep":1})";
    // Status 1 goes with a page to show, 0 with a plain patch, 3 with a patch plus an
    // "agreement_ex" object, 4 with no usable answer; for example the third row patches
    // "review_url" to "r2", keeps "url", "version" and "keep", and gives 3.
    const struct {
        const char* reply;        // nullptr: no reply
        int status;
        const char* file_after;   // nullptr: the old file as it was
        size_t alerts;
    } rows[] = {
        {R"({"errno":0,"error":"ok","agreement":{"show":1,"url":"https://t.example/new","note":null},"agreement_ex":null,"list":[1,2]})",
         1, R"({"errno":0,"error":"ok","agreement":{"show":1,"url":"https://t.example/new"},"list":[1,2]})", 0},
        {R"({"errno":0,"agreement":{"show":0,"review_url":"https://t.example/review"}})", 0,
         R"({"errno":0,"agreement":{"show":1,"url":"https://t.example/p","review_url":"https://t.example/review","version":3},"keep":1})", 0},
        {R"({"errno":0,"agreement":{"show":0,"review_url":"r2"},"agreement_ex":{"url":"https://t.example/ex"}})", 3,
         R"({"errno":0,"agreement":{"show":1,"url":"https://t.example/p","review_url":"r2","version":3},"keep":1})", 0},
        {R"({"errno":0,"agreement":{"show":0,"review_url":"r3"},"agreement_ex":null})", 0,
         R"({"errno":0,"agreement":{"show":1,"url":"https://t.example/p","review_url":"r3","version":3},"keep":1})", 0},
        {R"({"errno":0,"agreement":{"show":0}})", 4, nullptr, 0},
        {R"({"errno":0,"agreement":null})", 4, nullptr, 0},
        {R"({"errno":0})", 4, nullptr, 0},
        {R"({"errno":0,"agreement":"yes"})", 4, nullptr, 0},
        {R"({"errno":2,"error":"bad app","agreement":{"show":1,"url":"u"}})", 1, R"({"errno":2,"error":"bad app","agreement":{"show":1,"url":"u"}})", 1},
        {R"({"errno":7,"agreement":{"show":"1","url":"u"}})", 1, R"({"errno":7,"agreement":{"show":"1","url":"u"}})", 0},
        // A reply that a property list cannot hold (a null inside an array) leaves the file.
        {R"({"errno":0,"agreement":{"show":1,"url":"u"},"list":[null]})", 1, nullptr, 0},
        {nullptr, 4, nullptr, 0},
    };
    // Each row first rewrites kOld and clears the alerts, so no row sees what the one before it
    // left.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply ? row.reply : "no reply");
        SaveFile(kOld);
        host::alerts_reset();
        // A row without a reply switches the gateway to a garbage body; the answer function is
        // registered either way.
        secure.set_misbehaviour(row.reply ? Misbehaviour::None : Misbehaviour::GarbageBody);
        const std::string reply = row.reply ? row.reply : "{}";
        // The lambda copies the text so it does not depend on loop locals when the gateway calls
        // it.
        Answer("get_agreement", [reply](const std::string&) { return reply; });
        EXPECT_EQ(Status(AgreementUtil::getAgreement()), row.status);
        json_t* file = SavedFile();
        json_t* expected = json_loads(row.file_after ? row.file_after : kOld, 0, nullptr);
        // On a mismatch the message prints the saved file's "agreement" member.
        EXPECT_TRUE(json_equal(file, expected)) << AccountTest::Text(file, "agreement");
        json_decref(expected);
        json_decref(file);
        const auto& alerts = host::alerts_shown();
        // ASSERT ends the test on a wrong count, so alerts[0] is never read from an empty list.
        ASSERT_EQ(alerts.size(), row.alerts);
        if (!alerts.empty()) {
            // Only the errno 2 row expects an alert; errno 7 also passes the reply through but
            // shows nothing.
            EXPECT_EQ(alerts[0].title, "");
            EXPECT_EQ(alerts[0].message, "Invalid AppID!! UserAgreement Error!!");
            EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
        }
    }
}

// Without a saved file a reply that does not show the page starts one with only "review_url".
TEST_F(Agreement, PatchWithoutASavedFileStartsOne) {
    // No SaveFile comes first, so there is no agreement file when the call starts.
    Answer("get_agreement", [](const std::string&) { return R"({"errno":0,"agreement":{"show":0,"review_url":"r"}})"; });
    EXPECT_EQ(Status(AgreementUtil::getAgreement()), 0);
    json_t* file = SavedFile();
    EXPECT_EQ(Text(file, "agreement"), R"({"review_url":"r"})");
    json_decref(file);
}

// A "notice" object gives status 2 with the notice under "contents" and writes no file; a null
// notice counts as none, so the second reply gives 1 and saves.
TEST_F(Agreement, ConfigWithANoticeAsksForIt) {
    Answer("get_config", [](const std::string&) {
        return R"({"errno":0,"notice":{"title":"Maintenance"},"agreement":{"show":1,"url":"u"}})";
    });
    json_t* result = AgreementUtil::getConfig();
    EXPECT_EQ(Text(result, "status"), "2");
    EXPECT_EQ(Text(json_object_get(result, "contents"), "notice"), R"({"title":"Maintenance"})");
    json_decref(result);
    EXPECT_FALSE(std::filesystem::exists(DocumentPath("AgreementData.plist")));  // nothing saved
    Answer("get_config", [](const std::string&) { return R"({"errno":0,"notice":null,"agreement":{"show":1,"url":"u"}})"; });
    EXPECT_EQ(Status(AgreementUtil::getConfig()), 1);
    EXPECT_TRUE(std::filesystem::exists(DocumentPath("AgreementData.plist")));
    // Both calls reach the gateway; the first answer is not reused.
    EXPECT_EQ(secure.requests_of("get_config").size(), 2u);
}

// A nonzero integer errno other than 2 collapses to {"status":4}; a reply without errno, or with a
// text errno, comes back unchanged; errno 2 comes back unchanged with one alert.
TEST_F(Agreement, NoticeRepliesPassOrGiveStatusFour) {
    const struct {
        const char* reply;
        const char* result;
        size_t alerts;
    } rows[] = {
        {R"({"errno":5,"error":"no"})", R"({"status":4})", 0},
        {R"({"errno":0,"notice":{"type":1}})", R"({"errno":0,"notice":{"type":1}})", 0},
        {R"({"notice":{"type":1}})", R"({"notice":{"type":1}})", 0},
        {R"({"errno":"5"})", R"({"errno":"5"})", 0},
        {R"({"errno":2})", R"({"errno":2})", 1},
    };
    for (const auto& row : rows) {
        host::alerts_reset();
        const std::string reply = row.reply;
        Answer("get_notice", [reply](const std::string&) { return reply; });
        json_t* result = AgreementUtil::getNotice();
        json_t* expected = json_loads(row.result, 0, nullptr);
        EXPECT_TRUE(json_equal(result, expected)) << row.reply;
        json_decref(expected);
        json_decref(result);
        EXPECT_EQ(host::alerts_shown().size(), row.alerts) << row.reply;
    }
}

// The requests' own fields: the wall-clock time of a zone nine hours east of UTC counted as UTC,
// the zone's offset, the agreed version, the server id and the stored DID.
TEST_F(Agreement, RequestsCarryLocalTimeVersionServerAndDid) {
    // In POSIX zone strings the sign is reversed, so "XST-9" is nine hours east: 9 × 3600 = 32400
    // s, which is both the offset sent and what is added to the timestamp.
    SetZone("XST-9");
    // Local time is then kNow + 32400.6 s, which rounds to kNow + 32400 + 1.
    host::clock_advance_us(600000);  // halves round away from zero: .6 rounds up
    // This answer serves every api, including "get_notice".
    Answer([](const std::string&, const std::string&) { return R"({"errno":0,"agreement":{"show":0,"review_url":"r"}})"; });
    // The first request goes out before any version, server id or DID is stored.
    json_decref(AgreementUtil::getAgreement());
    json_t* agreement_version = json_integer(4);
    AgreementUtil::saveAgreementVersion(agreement_version);
    json_decref(agreement_version);
    host::defaults_set_string("server_id", "s-1");
    // The DID is stored in the form NRVDownloadCheck gives, and the requests below carry "1234567"
    // back.
    host::defaults_set_string("did_value", *NRVDownloadCheck::storedValueOfDid("1234567"));
    json_decref(AgreementUtil::getAgreement());
    json_decref(AgreementUtil::getNotice());

    // Two "get_agreement" requests and one "get_notice", in the order made.
    const auto requests = secure.requests();
    ASSERT_EQ(requests.size(), 3u);
    json_t* first = Body(requests[0]);
    EXPECT_EQ(Text(first, "api"), "get_agreement");
    EXPECT_EQ(Text(first, "platform"), "I");
    EXPECT_EQ(Text(first, "timestamp"), std::to_string(kNow + 32400 + 1));
    EXPECT_EQ(Text(first, "timezone_offset"), "32400");
    // With nothing saved the agreement request sends version "0" and an empty server id, yet sends
    // no DID at all.
    EXPECT_EQ(Text(first, "agreement_version"), "0");
    EXPECT_EQ(Text(first, "server_id"), "");
    EXPECT_EQ(Text(first, "did"), "<none>");
    EXPECT_EQ(Text(first, "appversion"), "1.0.0");  // the device dictionary merged in
    EXPECT_EQ(Text(first, "market"), "apple");
    json_t* second = Body(requests[1]);
    EXPECT_EQ(Text(second, "agreement_version"), "4");
    EXPECT_EQ(Text(second, "server_id"), "s-1");
    EXPECT_EQ(Text(second, "did"), "1234567");
    json_t* notice = Body(requests[2]);
    EXPECT_EQ(Text(notice, "api"), "get_notice");
    EXPECT_EQ(Text(notice, "server_id"), "<none>");  // the core's server id is unset
    EXPECT_EQ(Text(notice, "did"), "1234567");
    EXPECT_EQ(Text(notice, "agreement_version"), "<none>");
    json_decref(first);
    json_decref(second);
    json_decref(notice);
}

// Each server state keeps its own keys and agreement file, so switching states starts clean.
TEST_F(Agreement, KeysAndFilesFollowTheServerState) {
    // Each state has its own file and keys; states 1 and 2 share the "downloadCheckStaging" key.
    const struct {
        int64_t state;
        const char* file;
        const char* agreed;
        const char* sent;
        const char* version;
        const char* scheme;
        const char* download;
    } rows[] = {
        {0, "AgreementData.plist", "agreement", "agreeSend", "agreement_version", "agreement_scheme_data", "downloadCheck"},
        {1, "AgreenmentDataForStaging.plist", "agreementStaging", "agreeSendStaging", "agreement_version_staging",
         "agreement_scheme_data_STAGING", "downloadCheckStaging"},
        {2, "AgreementDataForSandbox.plist", "agreementSandbox", "agreeSendSandbox", "agreement_version_sandbox",
         "agreement_scheme_data_SANDBOX", "downloadCheckStaging"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        // Switching state changes which file and keys every call below reads and writes.
        UseState(row.state);
        Answer("get_agreement", [](const std::string&) { return R"({"errno":0,"agreement":{"show":1,"url":"u"}})"; });
        EXPECT_EQ(Status(AgreementUtil::getAgreement()), 1);
        EXPECT_TRUE(std::filesystem::exists(DocumentPath(row.file)));
        EXPECT_EQ(AgreementData::getDBFilePath(), DocumentPath(row.file));
        EXPECT_FALSE(AgreementUtil::checkAgreement());  // another state's agreement does not count
        // state + 10 keeps each state's version distinct: 10, 11 and 12.
        json_t* version = json_integer(row.state + 10);
        AgreementUtil::saveAgreementVersion(version);
        json_decref(version);
        AgreementUtil::saveAgreementSend();
        AgreementUtil::saveAgreementScheme(std::string("nrv://activeuser/") + std::to_string(row.state));
        host::defaults_set_bool(row.download, true);
        EXPECT_TRUE(host::defaults_bool(row.agreed));
        EXPECT_TRUE(host::defaults_bool(row.sent));
        EXPECT_EQ(host::defaults_integer(row.version), row.state + 10);
        EXPECT_EQ(host::defaults_string(row.scheme), "nrv://activeuser/" + std::to_string(row.state));
        // For state 2 this clears the key shared with state 1.
        AgreementUtil::removeDownloadChecked();
        EXPECT_FALSE(host::defaults_object(row.download));
    }
    // Back on live, its own state stands and the others' did not touch it.
    UseState(0);
    // Live keeps its scheme and version 10 after states 1 and 2 wrote their own.
    EXPECT_EQ(AgreementUtil::getAgreementScheme(), "nrv://activeuser/0");
    json_t* version = AgreementUtil::getAgreementVersion();
    EXPECT_EQ(json_integer_value(version), 10);
    json_decref(version);
    // Clearing live's confirmation and log flags also makes its version and scheme read as empty,
    // while state 2's agreement below still stands.
    AgreementUtil::removeAgreementUIConfirm();
    AgreementUtil::removeAgreementLogSend();
    EXPECT_FALSE(AgreementUtil::checkAgreement());
    EXPECT_EQ(AgreementUtil::getAgreementVersion(), nullptr);
    EXPECT_FALSE(AgreementUtil::getAgreementScheme());
    UseState(2);
    EXPECT_TRUE(AgreementUtil::checkAgreement());
}

// A live key found under its "_LIVE" name is read through and moved to the plain name.
TEST_F(Agreement, LiveKeysLeftUnderTheOldNameAreMoved) {
    host::defaults_set_string("agreement_scheme_data_LIVE", "nrv://activeuser?agree=1");
    host::defaults_set_bool("agreeement_log_property_LIVE", true);
    EXPECT_EQ(AgreementUtil::getAgreementScheme(), "nrv://activeuser?agree=1");
    EXPECT_TRUE(AgreementUtil::isSendAgreementLog());
    host::defaults_reset();  // the move was synchronised
    EXPECT_EQ(host::defaults_string("agreement_scheme_data"), "nrv://activeuser?agree=1");
    EXPECT_FALSE(host::defaults_object("agreement_scheme_data_LIVE"));
    EXPECT_FALSE(host::defaults_object("agreeement_log_property_LIVE"));
    // Other states never look at the live names.
    host::defaults_set_string("agreement_scheme_data_LIVE", "x");
    // In state 1 the old live key is neither read nor moved.
    UseState(1);
    EXPECT_FALSE(AgreementUtil::getAgreementScheme());
    EXPECT_EQ(host::defaults_string("agreement_scheme_data_LIVE"), "x");
}

// A request made on another thread shows its alert on the main run loop.
TEST_F(Agreement, AlertFromAnotherThreadIsPostedToTheMainLoop) {
    // errno 2 with a null agreement gives status 4 and the invalid-AppID alert.
    Answer("get_agreement", [](const std::string&) { return R"({"errno":2,"agreement":null})"; });
    int status = -1;
    // status is written by the worker and read only after join.
    std::thread worker([&] { status = Status(AgreementUtil::getAgreement()); });
    worker.join();
    EXPECT_EQ(status, 4);
    EXPECT_TRUE(host::alerts_shown().empty());
    // Running the main loop once handles the alert the worker posted.
    host::run_once(0);
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(host::alerts_shown()[0].message, AgreementUtil::kInvalidAppIDMessage);
}

}  // namespace
