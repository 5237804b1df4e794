/*
 * Tests NRVDownloadCheck, which on each launch decides from stored state whether to send
 * "download", "get_did", "update_did" or nothing. It checks the reply, stores the DID in
 * enciphered form together with a flag, the app version, session limits and a device snapshot, and
 * posts a success or failure notification. The AccountTest base supplies fake gateways with
 * scripted answers and recorded requests; this fixture adds observers that record each
 * notification name. Step runs one check with a fresh object, as one launch would, and collects
 * the DID, error code, text and notifications. Table rows reset the defaults and delete their file
 * first, so each row starts only from the state it writes.
 */
#include "account/NRVDownloadCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "account_fixture.h"
#include "host/host_log.h"

namespace {

using Misbehaviour = testsupport::FakeGateway::Misbehaviour;

// The stored forms of a few texts under the built-in key (AES-256-CBC, zero vector, PKCS#7,
// Base64), made with the openssl command line.
constexpr const char* kStored1234567 = "LjSd5coe8KS/tKx8usZIsw==";
// The stored form of an empty DID, which the check treats like having no DID.
constexpr const char* kStoredEmpty = "/m29BvClIh5Xrj5s+AYyJA==";
constexpr const char* kStoredWithLetter = "HPLnNfQTCqGeTdv7CpjU/g==";        // "12a45"
constexpr const char* kStoredOtherDigits = "/MoTXnfLkiYpinRKpxBDfQ==";       // three Arabic-Indic digits

class DeviceId : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // Both observers push into posted for the whole test; Step clears it first and copies it
        // last, so an Outcome holds only its own step's notifications.
        host::notification_add_observer(kGetDIDSuccessNotification, [this](const std::string& n) { posted.push_back(n); });
        host::notification_add_observer(kGetDIDFailNotification, [this](const std::string& n) { posted.push_back(n); });
    }

    // One step with a new object, as the core runs it.
    struct Outcome {
        std::optional<std::string> did;
        std::optional<int64_t> code;
        std::optional<std::string> text;
        std::vector<std::string> posted;
    };
    Outcome Step(const std::optional<std::string>& token = std::nullopt) {
        posted.clear();
        NRVDownloadCheck check(token, false);
        check.processDownloadCheck();
        // processDownloadCheck has finished, notification included, before the accessors are read.
        return Outcome{check.didString(), check.errorCode(), check.errorString(), posted};
    }
    // The state a successful first launch leaves: flag, version, DID and snapshot.
    void StoreLaunched(const char* stored_did) {
        // The object is built only for its compareDictionary, the device snapshot as it is now, so
        // a later step sees no change. "1.0.0" is the app version the first test sees sent, so the
        // version matches too.
        NRVDownloadCheck check(std::nullopt, false);
        host::defaults_set_bool("downloadCheck", true);
        host::defaults_set_string("appVersion", "1.0.0");
        host::defaults_set("compareData", json_deep_copy(check.compareDictionary()));
        if (stored_did) host::defaults_set_string("did_value", stored_did);
    }
    // The api of each recorded request, in the order the requests were made.
    std::vector<std::string> Apis() const {
        std::vector<std::string> out;
        for (const auto& r : Requests()) out.push_back(r.api);
        return out;
    }

    std::vector<std::string> posted;
};

// A first launch sends "download" without "did" and stores the DID enciphered; a second launch
// sends nothing; a new version sends "download" again with the stored "did".
TEST_F(DeviceId, FirstLaunchSecondLaunchAndANewVersion) {
    Answer("download", [](const std::string&) {
        return R"({"errno":0,"error":"success","did":"1234567","config":{"session_max_num":5,"session_max_time":86400}})";
    });
    bool returned = false;
    // The observer fails the test if the success notification arrives after processDownloadCheck
    // returns, so the notification must be posted during the call.
    const int watch =
        host::notification_add_observer(kGetDIDSuccessNotification, [&](const std::string&) { EXPECT_FALSE(returned); });
    NRVDownloadCheck first(std::nullopt, false);
    first.processDownloadCheck();
    returned = true;
    host::notification_remove_observer(watch);
    EXPECT_EQ(first.didString(), "1234567");
    EXPECT_EQ(first.errorCode(), 0);
    EXPECT_EQ(first.errorString(), "success");
    EXPECT_EQ(posted, std::vector<std::string>{kGetDIDSuccessNotification});
    EXPECT_EQ(first.postNotificationNameString(), kGetDIDSuccessNotification);

    host::defaults_reset();  // what was stored was synchronised
    // Storage holds only the enciphered form; the plain DID comes back through didStringFromPlist
    // below.
    EXPECT_EQ(host::defaults_string("did_value"), kStored1234567);
    EXPECT_TRUE(host::defaults_bool("downloadCheck"));
    EXPECT_EQ(host::defaults_string("appVersion"), "1.0.0");
    // Both limits in the reply are within range, so they are stored as sent.
    EXPECT_EQ(host::defaults_integer("sessionConfigMaxNumber"), 5);
    EXPECT_EQ(host::defaults_integer("sessionConfigMaxTime"), 86400);
    json_t* compare = host::defaults_object("compareData");
    EXPECT_TRUE(json_equal(compare, first.compareDictionary()));
    json_decref(compare);
    EXPECT_EQ(NRVDownloadCheck::didStringFromPlist(), "1234567");

    ASSERT_EQ(Requests().size(), 1u);
    json_t* request = Body(Requests()[0]);
    EXPECT_EQ(Text(request, "api"), "download");
    EXPECT_EQ(Text(request, "platform"), "I");
    // A first launch sends no DID and no device token. "download" also leaves out "market", and
    // the address is sent uppercased.
    EXPECT_EQ(Text(request, "did"), "<none>");
    EXPECT_EQ(Text(request, "device_token"), "<none>");
    EXPECT_EQ(Text(request, "agreement"), "0");
    EXPECT_EQ(Text(request, "advertising_id"), host::device_profile().advertising_id);
    EXPECT_EQ(Text(request, "vendor_id"), host::device_profile().vendor_id);
    EXPECT_EQ(Text(request, "market"), "<none>");
    EXPECT_EQ(Text(request, "appversion"), "1.0.0");
    EXPECT_EQ(Text(request, "mac"), "0A:1B:2C:3D:4E:5F");
    // "versions" is sent as one JSON text, not as a nested object.
    EXPECT_EQ(Text(request, "versions"),
              R"({"nrv_hub":"2.5.0","nrv_activeuser":"2.7.0","nrv_inapp_apple":"2.12.3","nrv_push":"3.2.5","nrv_tindral":"2.10.6"})");
    json_decref(request);

    // Flag, version, DID and snapshot all match, so nothing is sent; the DID comes from storage
    // and the text "OK" is the check's own, not a server's.
    const Outcome second = Step();
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(second.did, "1234567");
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.text, "OK");
    EXPECT_EQ(second.posted, std::vector<std::string>{kGetDIDSuccessNotification});

    // Only the version changed: "download" is sent again, now with the stored DID, and the new
    // version replaces the old one in storage.
    SetVersion("1.1.0");
    Answer("download", [](const std::string&) { return R"({"errno":0,"error":"success","did":"1234567"})"; });
    EXPECT_EQ(Step().code, 0);
    ASSERT_EQ(Requests().size(), 2u);
    request = Body(Requests()[1]);
    EXPECT_EQ(Text(request, "api"), "download");
    EXPECT_EQ(Text(request, "did"), "1234567");
    json_decref(request);
    EXPECT_EQ(host::defaults_string("appVersion"), "1.1.0");
}

// What the next step sends follows from what is stored.
TEST_F(DeviceId, NextStepFollowsTheStoredState) {
    // One answer for every API, so whichever request a row leads to succeeds.
    Answer([](const std::string& api, const std::string&) { return R"({"errno":0,"error":"ok","did":"42"})"; });
    // A clear flag or a different stored version leads to "download". With the flag and version in
    // place, a stored DID that is missing, empty, not all ASCII digits or not decipherable leads
    // to "get_did". A snapshot that differs from the device leads to "update_did".
    const struct {
        const char* name;
        bool flag;
        const char* version;
        const char* stored_did;
        bool same_snapshot;
        const char* sent;  // "" for nothing
    } rows[] = {
        {"first launch", false, nullptr, nullptr, false, "download"},
        {"flag without a DID", false, "1.0.0", kStored1234567, true, "download"},
        {"another version", true, "0.9.0", kStored1234567, true, "download"},
        {"no DID", true, "1.0.0", nullptr, true, "get_did"},
        {"a DID with a letter", true, "1.0.0", kStoredWithLetter, true, "get_did"},
        {"an empty DID", true, "1.0.0", kStoredEmpty, true, "get_did"},
        {"digits other than 0-9", true, "1.0.0", kStoredOtherDigits, true, "get_did"},
        {"not Base64 of a cipher text", true, "1.0.0", "%%%", true, "get_did"},
        {"a changed device", true, "1.0.0", kStored1234567, false, "update_did"},
        {"nothing changed", true, "1.0.0", kStored1234567, true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host::defaults_reset();
        std::filesystem::remove(host::defaults_file());
        {
            // Built before anything is written, only to take the device snapshot as it stands.
            NRVDownloadCheck snapshot(std::nullopt, false);
            host::defaults_set_bool("downloadCheck", row.flag);
            if (row.version) host::defaults_set_string("appVersion", row.version);
            if (row.stored_did) host::defaults_set_string("did_value", row.stored_did);
            if (row.same_snapshot) host::defaults_set("compareData", json_deep_copy(snapshot.compareDictionary()));
            else host::defaults_set("compareData", json_pack("{s:s}", "osversion", "5.0"));
        }
        const size_t before = Requests().size();
        const Outcome out = Step();
        const auto apis = Apis();
        // An empty "sent" means no request; the DID then comes from the stored form, "1234567",
        // not from the answer's "42".
        if (*row.sent == '\0') {
            EXPECT_EQ(apis.size(), before);
            EXPECT_EQ(out.did, "1234567");
        } else {
            ASSERT_EQ(apis.size(), before + 1);
            EXPECT_EQ(apis.back(), row.sent);
        }
        // Every row ends in success, whichever path it took.
        EXPECT_EQ(out.posted, std::vector<std::string>{kGetDIDSuccessNotification});
    }
}

// Every kind of reply and the outcome, the notification and what is stored.
TEST_F(DeviceId, RepliesDecideTheOutcome) {
    // errno must be an integer, or a number equal to 0 as 0.0 shows; a missing or text errno or
    // 0.5 gives -100. A nonzero errno is passed on with its text. With errno 0, a missing "error"
    // or a DID that is not a non-empty string of ASCII digits gives -101, "Server Data Error";
    // "0042" keeps its leading zeros.
    const struct {
        const char* reply;  // nullptr: no reply; "404": the gateway answers 404
        int64_t code;
        const char* text;   // nullptr: none
        const char* did;    // nullptr: none
        bool success;
    } rows[] = {
        {nullptr, -100, nullptr, nullptr, false},
        {R"({"error":"no errno","did":"1234567"})", -100, nullptr, nullptr, false},
        {R"({"errno":"0","error":"text errno","did":"1234567"})", -100, "text errno", nullptr, false},
        {R"({"errno":0.5,"error":"half","did":"1234567"})", -100, "half", nullptr, false},
        {R"({"errno":9,"error":"refused"})", 9, "refused", nullptr, false},
        {"404", -104, "Module server URL is incorrect", nullptr, false},
        {R"({"errno":0,"error":"ok","did":"1234567"})", 0, "ok", "1234567", true},
        {R"({"errno":0.0,"error":"ok","did":"0042"})", 0, "ok", "0042", true},
        {R"({"errno":0,"error":"ok","did":1234567})", -101, "Server Data Error", nullptr, false},
        {R"({"errno":0,"error":"ok","did":"12a45"})", -101, "Server Data Error", nullptr, false},
        {R"({"errno":0,"error":"ok","did":""})", -101, "Server Data Error", nullptr, false},
        {R"({"errno":0,"error":"ok","did":"\u0661\u0662\u0663"})", -101, "Server Data Error", nullptr, false},
        {R"({"errno":0,"error":"ok","did":"1 2"})", -101, "Server Data Error", nullptr, false},
        {R"({"errno":0,"did":"1234567"})", -101, "Server Data Error", nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply ? row.reply : "no reply");
        host::defaults_reset();
        std::filesystem::remove(host::defaults_file());
        const bool no_reply = row.reply == nullptr;
        const bool not_found = !no_reply && std::string(row.reply) == "404";
        // No reply is simulated by a garbage body, and "404" by the gateway answering not found;
        // the scripted answer "{}" is then never used as a reply.
        secure.set_misbehaviour(no_reply ? Misbehaviour::GarbageBody : not_found ? Misbehaviour::NotFound : Misbehaviour::None);
        const std::string reply = no_reply || not_found ? "{}" : row.reply;
        Answer("download", [reply](const std::string&) { return reply; });
        const Outcome out = Step();
        EXPECT_EQ(out.code, row.code);
        EXPECT_EQ(out.text, row.text ? std::optional<std::string>(row.text) : std::nullopt);
        EXPECT_EQ(out.did, row.did ? std::optional<std::string>(row.did) : std::nullopt);
        EXPECT_EQ(out.posted, std::vector<std::string>{row.success ? kGetDIDSuccessNotification : kGetDIDFailNotification});
        // A failure stores nothing, so the next launch asks again.
        EXPECT_EQ(NRVDownloadCheck::didStringFromPlist(), out.did);
        EXPECT_EQ(NRVDownloadCheck::isDownloadChecked(), row.success);
        json_t* compare = host::defaults_object("compareData");
        // The snapshot, like the flag, is present only after a success.
        EXPECT_EQ(compare != nullptr, row.success);
        json_decref(compare);
    }
}

// "update_did": the reply's "did" when it has one; the snapshot is stored whatever the outcome.
TEST_F(DeviceId, UpdateRepliesAndTheSnapshot) {
    // A valid reply DID becomes the outcome's DID. A missing or invalid one leaves none but still
    // counts as success. errno 0 without "error" gives -101 yet posts success. A nonzero errno
    // fails.
    const struct {
        const char* reply;
        int64_t code;
        const char* did;
        bool success;
    } rows[] = {
        {R"({"errno":0,"error":"ok","did":"555"})", 0, "555", true},
        {R"({"errno":0,"error":"ok"})", 0, nullptr, true},
        {R"({"errno":0,"error":"ok","did":"5x5"})", 0, nullptr, true},
        {R"({"errno":0})", -101, nullptr, true},
        {R"({"errno":3,"error":"busy"})", 3, nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply);
        StoreLaunched(kStored1234567);
        // A snapshot that differs from the device makes the step send "update_did" rather than
        // nothing.
        host::defaults_set("compareData", json_pack("{s:s}", "osversion", "5.0"));
        const std::string reply = row.reply;
        Answer("update_did", [reply](const std::string&) { return reply; });
        const Outcome out = Step(std::string("token-abc"));
        EXPECT_EQ(Apis().back(), "update_did");
        EXPECT_EQ(out.code, row.code);
        EXPECT_EQ(out.did, row.did ? std::optional<std::string>(row.did) : std::nullopt);
        EXPECT_EQ(out.posted, std::vector<std::string>{row.success ? kGetDIDSuccessNotification : kGetDIDFailNotification});
        EXPECT_EQ(NRVDownloadCheck::didStringFromPlist(), "1234567");  // the stored DID stands
        json_t* request = Body(Requests().back());
        EXPECT_EQ(Text(request, "did"), "1234567");
        EXPECT_EQ(Text(request, "device_token"), "token-abc");
        // "update_did" carries the stored DID and the token but neither the app version nor the
        // language.
        EXPECT_EQ(Text(request, "appversion"), "<none>");
        EXPECT_EQ(Text(request, "language"), "<none>");
        json_decref(request);
        // The next launch with the same token sends nothing.
        const size_t before = Requests().size();
        // Code 0 here comes from the stored state, even after the failing row's update.
        EXPECT_EQ(Step(std::string("token-abc")).code, 0);
        EXPECT_EQ(Requests().size(), before);
    }
}

TEST_F(DeviceId, GetDidRequestAndReply) {
    // Flag, version and snapshot are stored but no DID, which leads to "get_did".
    StoreLaunched(nullptr);
    Answer("get_did", [](const std::string&) { return R"({"errno":0,"error":"ok","did":"77"})"; });
    const Outcome out = Step();
    EXPECT_EQ(out.did, "77");
    EXPECT_EQ(NRVDownloadCheck::didStringFromPlist(), "77");
    json_t* request = Body(Requests().back());
    EXPECT_EQ(Text(request, "api"), "get_did");
    // "get_did" sends a reduced body without the common and download-only keys, but it does carry
    // the device's OS version.
    for (const char* gone : {"market", "appversion", "country", "language", "did", "versions", "agreement"})
        EXPECT_EQ(Text(request, gone), "<none>") << gone;
    EXPECT_EQ(Text(request, "osversion"), "6.1");
    json_decref(request);
}

// The session-log limits a reply brings: each kept within its range, both or neither.
TEST_F(DeviceId, SessionLimitsAreBounded) {
    // Counts 0 and 20 are kept, while 50 and -1 become 1. Times 0 and 86400 are kept, while -5 and
    // 86401 become 0. If either limit is missing or not an integer, neither is stored.
    const struct {
        const char* config;
        const char* count;  // what is stored ("<none>" for nothing)
        const char* time;
    } rows[] = {
        {R"({"session_max_num":50,"session_max_time":-5})", "1", "0"},
        {R"({"session_max_num":0,"session_max_time":86400})", "0", "86400"},
        {R"({"session_max_num":20,"session_max_time":86401})", "20", "0"},
        {R"({"session_max_num":-1,"session_max_time":0})", "1", "0"},
        {R"({"session_max_num":5})", "<none>", "<none>"},
        {R"({"session_max_time":5})", "<none>", "<none>"},
        {R"({"session_max_num":"5","session_max_time":5})", "<none>", "<none>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.config);
        host::defaults_reset();
        std::filesystem::remove(host::defaults_file());
        const std::string reply = std::string(R"({"errno":0,"error":"ok","did":"1","config":)") + row.config + "}";
        Answer("download", [reply](const std::string&) { return reply; });
        EXPECT_EQ(Step().code, 0);
        json_t* all = json_object();
        json_object_set_new(all, "n", host::defaults_object("sessionConfigMaxNumber"));
        json_object_set_new(all, "t", host::defaults_object("sessionConfigMaxTime"));
        EXPECT_EQ(Text(all, "n"), row.count);
        EXPECT_EQ(Text(all, "t"), row.time);
        json_decref(all);
    }
}

// Staging and sandbox keep their own DIDs but share one "download" flag; a live DID under the
// old key is moved on first look.
TEST_F(DeviceId, StatesKeepTheirOwnDids) {
    const struct {
        int64_t state;
        const char* key;
        const char* flag;
        const char* did;
    } rows[] = {
        {1, "did_value_STAGING", "downloadCheckStaging", "11"},
        {2, "did_value_SANDBOX", "downloadCheckStaging", "22"},
        {0, "did_value", "downloadCheck", "33"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        // The rows pair state 1 with staging, 2 with sandbox and 0 with live, each with its own
        // DID key.
        UseState(row.state);
        const std::string did = row.did;
        // Every API answers with this row's DID, so each state stores a different one.
        Answer([did](const std::string&, const std::string&) { return R"({"errno":0,"error":"ok","did":")" + did + "\"}"; });
        const Outcome out = Step();
        EXPECT_EQ(out.did, row.did);
        EXPECT_EQ(NRVDownloadCheck::getDIDValueKey(), row.key);
        EXPECT_TRUE(host::defaults_bool(row.flag));
        EXPECT_EQ(NRVDownloadCheck::didStringFromPlist(), row.did);
    }
    EXPECT_EQ(plain.requests().size(), 1u);  // staging over plain HTTP
    // Sandbox found the staging flag set, so it asked for its own DID with "get_did".
    EXPECT_EQ(secure.requests()[0].api, "get_did");

    // The old key "did_value_LIVE" holds a DID and the current key none. didStringFromPlist reads
    // it there and moves it to "did_value", dropping the old key. The reload shows that the move
    // was written out.
    host::defaults_remove("did_value");
    host::defaults_set_string("did_value_LIVE", kStored1234567);
    EXPECT_EQ(NRVDownloadCheck::didStringFromPlist(), "1234567");
    host::defaults_reset();
    EXPECT_EQ(host::defaults_string("did_value"), kStored1234567);
    EXPECT_FALSE(host::defaults_object("did_value_LIVE"));
}

// The key is a setting: the default reads what earlier versions stored; another key does not.
TEST_F(DeviceId, TheKeyIsASetting) {
    // Under the default key the DID gives the stored form given above, and that stored form reads
    // back as the DID.
    EXPECT_EQ(NRVDownloadCheck::storedValueOfDid("1234567"), kStored1234567);
    EXPECT_EQ(NRVDownloadCheck::didFromStoredValue(kStored1234567), "1234567");
    ASSERT_TRUE(host::settings_set(host::kSettingDidKey, "another key of thirty-two chars!"));
    // Under another key the old stored form no longer reads back as a DID.
    EXPECT_FALSE(NRVDownloadCheck::didFromStoredValue(kStored1234567));
    EXPECT_EQ(NRVDownloadCheck::didFromStoredValue(*NRVDownloadCheck::storedValueOfDid("9")), "9");
    // An empty key is refused.
    EXPECT_FALSE(host::settings_set(host::kSettingDidKey, ""));
}

// No step writes the DID, the device's address, its ids or the token into the log.
TEST_F(DeviceId, SecretsStayOutOfTheLog) {
    // The log is captured in memory and also written to a file under the home directory while
    // three steps run. The first sends "download" and stores the DID. The changed snapshot makes
    // the second send "update_did" with the token. The third sends nothing.
    std::string log;
    host::log_capture(&log);
    host::log_open(home.path() + "/velmar.log");
    Answer([](const std::string& api, const std::string&) { return R"({"errno":0,"error":"ok","did":"9081726354"})"; });
    Step(std::string("token-secret"));
    host::defaults_set("compareData", json_pack("{s:s}", "osversion", "5.0"));
    Step(std::string("token-secret"));
    Step(std::string("token-secret"));
    host::log_capture(nullptr);
    host::log_close();
    for (const std::string& secret : {std::string("9081726354"), std::string("0A:1B:2C:3D:4E:5F"), std::string("token-secret"),
                                      host::device_profile().vendor_id, std::string(kStored1234567)})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

}  // namespace
