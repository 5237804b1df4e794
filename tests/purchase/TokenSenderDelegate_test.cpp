/*
 * Tests the push-token module against fake push servers. They cover token registration and
 * removal, login and logout through setVID, the agreement flags, payload confirmations, the
 * start-up refresh, and the saved data file. Each test drives the shared TokenSenderDelegate
 * instance through its public calls and waits for the asynchronous requests with RunUntil and
 * Settle. It then checks what the `secure` or `plain` server recorded, the stored defaults, the
 * log, or the file under `home`. RegisterToken and Fresh set up the state that later checks depend
 * on, so a case reads only the requests it caused.
 */
#include "purchase/TokenSenderDelegate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/host_file.h"
#include "host/host_log.h"
#include "push_fixture.h"
#include "support/crash_point.h"

namespace {

using testsupport::FakePushServer;
using testsupport::HttpReply;

// One run covers the whole normal path: the first registration and its headers, the agreement read
// it triggers, a login, an accepted agreement change, and finally a scan of everything that was
// logged.
TEST_F(PushTest, RegistrationLoginAndAgreementRoundTrip) {
    std::string log;
    // Logging is captured from here until it is released below, so the secrecy checks cover every
    // request this test makes.
    host::log_capture(&log);
    RegisterToken();
    auto push = TokenSenderDelegate::sharedInstance();

    const auto reg = secure.requests_of(FakePushServer::kTokenReg);
    ASSERT_EQ(reg.size(), 1u);
    // The registration must pass the fake server's digest check.
    EXPECT_TRUE(reg[0].digest_ok);
    EXPECT_EQ(reg[0].exchange.header("Content-Type"), "text/xml");
    // The declared length must match the exact byte count of the body that was sent.
    EXPECT_EQ(reg[0].exchange.header("Content-Length"), std::to_string(reg[0].exchange.body.size()));
    EXPECT_EQ(Field(reg[0], "os"), "I");
    EXPECT_EQ(Field(reg[0], "appid"), "com.example.velmar");
    EXPECT_EQ(Field(reg[0], "appver"), "1.0.0");
    EXPECT_EQ(Field(reg[0], "mac"), "0A:1B:2C:3D:4E:5F");
    EXPECT_EQ(Field(reg[0], "apns_token"), kToken);
    EXPECT_EQ(Field(reg[0], "libver"), "3.2.5");
    // Before any login the id is the text "null" and the status is "register".
    EXPECT_EQ(Field(reg[0], "vid"), "null");
    EXPECT_EQ(Field(reg[0], "vidstatus"), "register");
    EXPECT_EQ(Field(reg[0], "did"), "100000000042");
    // The accepted body is what the file keeps; the server was then asked for the agreement.
    EXPECT_EQ(push->loadPushData(), reg[0].exchange.body);
    ASSERT_EQ(secure.requests_of(FakePushServer::kAgreeGet).size(), 1u);

    // Login.
    EXPECT_TRUE(TokenSenderDelegate::setVID(std::string("hub-77")));
    // setVID returns before its request completes. Three requests means the registration, the
    // agreement read and the login.
    ASSERT_TRUE(RunUntil([&] { return secure.request_count() >= 3; }));
    Settle();
    // The login goes to the registration path, so it is the latest request recorded there.
    const auto login = secure.requests_of(FakePushServer::kTokenReg).back();
    EXPECT_EQ(Field(login, "vid"), "hub-77");
    EXPECT_EQ(Field(login, "vidstatus"), "login");
    EXPECT_EQ(Field(login, "apns_token"), kToken);
    // The login was accepted, so its id now appears in the saved body.
    EXPECT_EQ(Saved("vid"), "hub-77");

    // Agreement set, then read back from the server.
    push->postPushAgreementToServer(TokenSenderDelegate::kAgreeAdPush | TokenSenderDelegate::kAgreeNightPush);
    // The local flags read 3 only after the server confirms the set of both bits (1 for ad push, 2
    // for night push).
    ASSERT_TRUE(RunUntil([&] { return push->getPushAgreementFromLocal() == 3; }));
    const auto set = secure.requests_of(FakePushServer::kAgreeSet);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].exchange.header("Content-Type"), "text/html");
    // Unlike the registration, the agreement set carries this header with an empty value.
    EXPECT_EQ(set[0].exchange.header("NRV_DATA_VERIFY"), "");
    EXPECT_NE(set[0].exchange.body.find('\n'), std::string::npos);  // pretty-printed
    EXPECT_EQ(Field(set[0], "did"), "100000000042");                 // a number
    EXPECT_EQ(Field(set[0], "vid"), "hub-77");
    EXPECT_EQ(Field(set[0], "ad_push"), "1");
    EXPECT_EQ(Field(set[0], "night_push"), "1");
    // In the live state the accepted flags are mirrored into the two LIVE default keys.
    EXPECT_TRUE(host::defaults_bool("NOTIFICATION_NOTICE_LIVE"));
    EXPECT_TRUE(host::defaults_bool("NOTIFICATION_NIGHT_LIVE"));

    // Nothing secret reached the log.
    host::log_capture(nullptr);
    // The log must contain neither the token, the device id, the registration's verify header, nor
    // even the token's field name.
    EXPECT_EQ(log.find(kToken), std::string::npos);
    EXPECT_EQ(log.find("100000000042"), std::string::npos);
    EXPECT_EQ(log.find(reg[0].exchange.header("NRV_DATA_VERIFY")), std::string::npos);
    EXPECT_EQ(log.find("apns_token"), std::string::npos);
}

// In these cases a types value that includes the 4 bit (7, 4) registers the token, and one without
// it (3, 0) sends a removal.
TEST_F(PushTest, TheEnabledTypesChooseRegistrationOrRemoval) {
    struct Case {
        const char* types;
        const char* path;
    };
    for (const Case& c : {Case{"7", FakePushServer::kTokenReg}, Case{"4", FakePushServer::kTokenReg},
                          Case{"3", FakePushServer::kTokenUnreg}, Case{"0", FakePushServer::kTokenUnreg}}) {
        SCOPED_TRACE(c.types);
        // Each case starts from Fresh(), so sent[0] is this case's first request.
        Fresh();
        ASSERT_TRUE(host::settings_set(host::kSettingNotificationTypes, c.types));
        NRVCommonData::setServerState(NRVServerStateLive);
        auto push = TokenSenderDelegate::sharedInstance();
        // An empty token is refused and sends nothing. Otherwise sent[0] would not be the kToken
        // request.
        EXPECT_FALSE(push->updatePushInfoInServer(""));
        EXPECT_TRUE(push->updatePushInfoInServer(kToken));
        ASSERT_TRUE(RunUntil([&] { return secure.request_count() >= 1; }));
        Settle();
        const auto sent = secure.requests();
        ASSERT_GE(sent.size(), 1u);
        EXPECT_EQ(sent[0].exchange.path(), c.path);
        const bool removal = std::string(c.path) == FakePushServer::kTokenUnreg;
        EXPECT_EQ(Field(sent[0], "apns_token"), removal ? "<none>" : kToken);
        EXPECT_EQ(Field(sent[0], "vidstatus"), removal ? "unregister" : "register");
        // Every other key of the token body is there.
        for (const char* key : {"os", "appid", "mac", "device", "country", "language", "appver", "libver", "mcc",
                                "mnc", "vid", "did"})
            EXPECT_NE(Field(sent[0], key), "<none>") << key;
    }
}

// setVID sends a login or logout only when it would change what the server last accepted. Its
// return value tells whether a request went out.
TEST_F(PushTest, SetVIDSendsOnlyWhatChanged) {
    struct Step {
        std::optional<std::string> vid;
        bool answer;
        const char* sent_status;  // nullptr: nothing sent
    };
    struct Case {
        const char* name;
        bool registered;
        std::vector<Step> steps;
    };
    // Without an accepted registration nothing is sent. Repeating an accepted id is skipped and
    // returns false, while a new id logs in again. Logouts are not deduplicated, and an empty id
    // logs in with vid "null".
    const Case cases[] = {
        {"no accepted registration", false, {{std::string("u1"), false, nullptr}, {std::nullopt, false, nullptr}}},
        {"same id twice", true, {{std::string("u1"), true, "login"}, {std::string("u1"), false, nullptr}}},
        {"another id", true, {{std::string("u1"), true, "login"}, {std::string("u2"), true, "login"}}},
        {"logout twice", true, {{std::nullopt, true, "logout"}, {std::nullopt, true, "logout"}}},
        {"an empty id logs in without one", true, {{std::string(""), true, "login"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Before any registration or server state, setVID has nothing to act on.
        EXPECT_FALSE(TokenSenderDelegate::setVID(std::string("u0")));  // no module yet
        if (c.registered) RegisterToken();
        else NRVCommonData::setServerState(NRVServerStateLive);
        for (const Step& step : c.steps) {
            // The registration count is taken before each step so that exactly one new request can
            // be demanded.
            const size_t before = secure.requests_of(FakePushServer::kTokenReg).size();
            EXPECT_EQ(TokenSenderDelegate::setVID(step.vid), step.answer);
            Settle();
            const auto reg = secure.requests_of(FakePushServer::kTokenReg);
            if (step.sent_status == nullptr) {
                EXPECT_EQ(reg.size(), before);
                continue;
            }
            ASSERT_EQ(reg.size(), before + 1);
            EXPECT_EQ(Field(reg.back(), "vidstatus"), step.sent_status);
            // A missing or empty id is sent as the text "null".
            const bool named = step.vid && !step.vid->empty();
            EXPECT_EQ(Field(reg.back(), "vid"), named ? *step.vid : "null");
            EXPECT_EQ(Saved("vidstatus"), step.sent_status);  // accepted, so saved
        }
    }
    // This runs after the loop, on the state left by the last case.
    EXPECT_FALSE(TokenSenderDelegate::sharedInstance()->setVID(std::string("u1"), 4));
}

// A payload whose "nrv" member is an object makes the module confirm receipt. The confirmation
// takes its id and type from that object, adds fixed platform and market values, and includes the
// device id.
TEST_F(PushTest, APushPayloadIsConfirmed) {
    RegisterToken();
    const size_t before = secure.request_count();
    json_t* payload = json_loads("{\"aps\":{\"alert\":\"hi\"},\"nrv\":{\"id\":\"12\",\"t\":3}}", 0, nullptr);
    RZ_hlpPushSendPromoCodeEx(payload);
    json_decref(payload);
    // `before` already includes the registration traffic, so one more request is the confirmation.
    ASSERT_TRUE(RunUntil([&] { return secure.request_count() >= before + 1; }));
    Settle();
    const auto confirm = secure.requests_of(FakePushServer::kConfirm);
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_TRUE(confirm[0].digest_ok);
    EXPECT_EQ(Field(confirm[0], "id"), "12");
    EXPECT_EQ(Field(confirm[0], "type"), "3");
    EXPECT_EQ(Field(confirm[0], "platform"), "apns");
    EXPECT_EQ(Field(confirm[0], "did"), "100000000042");
    EXPECT_EQ(Field(confirm[0], "market"), "apple");
    // A confirmation is never what the file keeps.
    EXPECT_EQ(Saved("vidstatus"), "register");

    // Without "nrv" nothing is sent.
    for (const char* text : {"{\"aps\":{}}", "{\"nrv\":5}", "[]"}) {
        // JSON_DECODE_ANY lets json_loads return non-object roots such as "[]". In "{\"nrv\":5}",
        // "nrv" is present but is not an object.
        json_t* other = json_loads(text, JSON_DECODE_ANY, nullptr);
        RZ_hlpPushSendPromoCodeEx(other);
        json_decref(other);
    }
    // A null payload is accepted and sends nothing.
    RZ_hlpPushSendPromoCodeEx(nullptr);
    Settle();
    EXPECT_EQ(secure.requests_of(FakePushServer::kConfirm).size(), 1u);
}

// promoCodeOf reads each value through its text form. "12" gives 12, 7.9 gives 7, and " -4x" gives
// -4, because leading space and trailing junk are ignored. Out-of-range numbers clamp to INT32_MAX
// or INT32_MIN, true gives 1, and a missing, null or non-numeric value gives 0.
TEST_F(PushTest, PayloadValuesAreReadThroughTheirTextForm) {
    struct Case {
        const char* nrv;
        int32_t id, type;
    };
    const Case cases[] = {
        {"{\"id\":\"12\",\"t\":3}", 12, 3},           {"{\"id\":7.9,\"t\":\" -4x\"}", 7, -4},
        {"{\"id\":\"99999999999\",\"t\":true}", INT32_MAX, 1}, {"{\"t\":null}", 0, 0},
        {"{\"id\":\"-99999999999\",\"t\":\"abc\"}", INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nrv);
        // The "o" format steals the reference from json_loads, so only `payload` is released.
        json_t* payload = json_pack("{s:o}", "nrv", json_loads(c.nrv, 0, nullptr));
        // Both outputs start at -1, so a value that is never written shows up.
        int32_t id = -1, type = -1;
        // It returns true even when "id" is absent, as long as "nrv" is present.
        EXPECT_TRUE(TokenSenderDelegate::promoCodeOf(payload, &id, &type));
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(type, c.type);
        json_decref(payload);
    }
}

// The local flags change only on an integer errno of 0. For a read, "agreement" must also be true.
// In "get agreed", ad_push "0" as text turns bit 1 off and night_push 1 sets bit 2, giving 2.
TEST_F(PushTest, TheAgreementChangesOnlyWhenTheServerConfirmsIt) {
    struct Case {
        const char* name;
        const char* path;
        HttpReply reply;
        int expected;  // local flags afterwards (they start at 1)
    };
    const Case cases[] = {
        {"set accepted", FakePushServer::kAgreeSet, FakePushServer::Json("{\"errno\":0}"), 2},
        {"set without errno", FakePushServer::kAgreeSet, FakePushServer::Json("{\"result\":\"ok\"}"), 1},
        {"set refused", FakePushServer::kAgreeSet, FakePushServer::Json("{\"errno\":7}"), 1},
        {"set not JSON", FakePushServer::kAgreeSet, FakePushServer::Json("<html>"), 1},
        {"set null", FakePushServer::kAgreeSet, FakePushServer::Json("null"), 1},
        {"set a bare number", FakePushServer::kAgreeSet, FakePushServer::Json("0"), 1},
        {"get agreed", FakePushServer::kAgreeGet,
         FakePushServer::Json("{\"errno\":0,\"agreement\":true,\"ad_push\":\"0\",\"night_push\":1}"), 2},
        {"get not agreed", FakePushServer::kAgreeGet,
         FakePushServer::Json("{\"errno\":0,\"agreement\":false,\"ad_push\":0,\"night_push\":1}"), 1},
        {"get without agreement", FakePushServer::kAgreeGet,
         FakePushServer::Json("{\"errno\":0,\"ad_push\":0,\"night_push\":1}"), 1},
        {"get refused", FakePushServer::kAgreeGet,
         FakePushServer::Json("{\"errno\":1,\"agreement\":true,\"night_push\":1}"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        NRVCommonData::setServerState(NRVServerStateLive);
        auto push = TokenSenderDelegate::sharedInstance();
        // Every case starts with only the ad bit set (1).
        push->setPushAgreementToLocal(TokenSenderDelegate::kAgreeAdPush);
        // The handler captures the reply by value and answers every request on this path with it.
        secure.set_path_handler(c.path, [reply = c.reply](const FakePushServer::Request&) { return reply; });
        // The set posts 2 (night only), so only an accepted reply can move the flags from 1 to 2.
        if (std::string(c.path) == FakePushServer::kAgreeSet) push->postPushAgreementToServer(2);
        else push->loadPushAgreementFromServer();
        ASSERT_TRUE(RunUntil([&] { return secure.requests_of(c.path).size() == 1; }));
        Settle();
        EXPECT_EQ(push->getPushAgreementFromLocal(), c.expected);
    }

    // The flags already stored locally are not sent.
    auto push = TokenSenderDelegate::sharedInstance();
    // Posting the flags that are already stored locally makes no request.
    const size_t before = secure.request_count();
    push->postPushAgreementToServer(push->getPushAgreementFromLocal());
    Settle();
    EXPECT_EQ(secure.request_count(), before);
}

// The live and staging states without the test server both use the secure host and the LIVE key.
// The test server in the live state uses the plain host and the STAGING key. The test server in
// the sandbox state stays on the secure host with the SANDBOX key.
TEST_F(PushTest, TheServerStateChoosesTheHostAndTheAgreementKeys) {
    struct Case {
        int64_t state;
        bool test_server;
        bool plain_host;
        const char* key;
    };
    for (const Case& c : {Case{NRVServerStateLive, false, false, "NOTIFICATION_NOTICE_LIVE"},
                          Case{NRVServerStateStaging, false, false, "NOTIFICATION_NOTICE_LIVE"},
                          Case{NRVServerStateLive, true, true, "NOTIFICATION_NOTICE_STAGING"},
                          Case{NRVServerStateSandbox, true, false, "NOTIFICATION_NOTICE_SANDBOX"}}) {
        SCOPED_TRACE(c.key);
        Fresh();
        auto push = TokenSenderDelegate::sharedInstance();
        // The test-server flag is set before the server state, which is what picks the host.
        push->blnUsePushTestServer = c.test_server;
        NRVCommonData::setServerState(c.state);
        testsupport::StoreDid("100000000042");  // the account module keeps one id per server
        push->postPushAgreementToServer(1);
        auto& used = c.plain_host ? plain : secure;
        // The post of 1 is accepted, so the flags become 1 once the reply arrives.
        ASSERT_TRUE(RunUntil([&] { return push->getPushAgreementFromLocal() == 1; }));
        EXPECT_EQ(used.requests_of(FakePushServer::kAgreeSet).size(), 1u);
        // The host that was not chosen receives nothing.
        EXPECT_EQ((c.plain_host ? secure : plain).request_count(), 0u);
        EXPECT_TRUE(host::defaults_bool(c.key));
    }

    // No push server set: nothing leaves the machine and nothing changes.
    Fresh();
    ASSERT_TRUE(host::settings_set(host::kSettingPushHostLive, ""));
    NRVCommonData::setServerState(NRVServerStateLive);
    auto push = TokenSenderDelegate::sharedInstance();
    // The call still returns true with no live host set, although no request leaves.
    EXPECT_TRUE(push->updatePushInfoInServer(kToken));
    push->postPushAgreementToServer(3);
    Settle();
    EXPECT_EQ(secure.request_count() + plain.request_count(), 0u);
    // The flags stay at their starting 0 and no file appears.
    EXPECT_EQ(push->getPushAgreementFromLocal(), 0);
    EXPECT_FALSE(push->loadPushData());
}

// An empty device id stops both the agreement post and the confirmation, even with a token and the
// live state set.
TEST_F(PushTest, NoDeviceIdSendsNothing) {
    testsupport::StoreDid("");
    auto push = TokenSenderDelegate::sharedInstance();
    push->deviceTokenString = kToken;
    NRVCommonData::setServerState(NRVServerStateLive);
    push->postPushAgreementToServer(3);
    push->sendConfirm(1, 1);
    Settle();
    EXPECT_EQ(secure.request_count(), 0u);
}

// Once the server state is live, the module confirms the pending payload and registers the new
// token. A saved body with a token is also registered again with that old token. A saved removal
// or an unreadable body adds nothing.
TEST_F(PushTest, TheStartUpRefreshesTheSavedTokenThePayloadAndTheNewToken) {
    struct Case {
        const char* name;
        std::optional<std::string> saved;  // the body in the file (none: no file)
        std::vector<std::string> expected;  // paths and tokens sent
    };
    const std::string old_body = "{\"apns_token\":\"0ld\",\"vid\":\"u1\",\"vidstatus\":\"login\"}";
    const Case cases[] = {
        {"no file", std::nullopt, {"confirm", "reg:newtoken"}},
        {"saved token", old_body, {"reg:0ld", "confirm", "reg:newtoken"}},
        // A removal was accepted last: the file has no token, and the new one still registers.
        {"saved removal", std::string("{\"vid\":null,\"vidstatus\":\"unregister\"}"), {"confirm", "reg:newtoken"}},
        {"damaged body", std::string("{\"apns_tok"), {"confirm", "reg:newtoken"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        auto push = TokenSenderDelegate::sharedInstance();
        if (c.saved) {
            ASSERT_TRUE(push->savePushData(*c.saved));
        }
        // Registrations are refused, so the file stays as it is.
        secure.set_path_handler(FakePushServer::kTokenReg, [](const FakePushServer::Request&) {
            // Refusing every registration keeps the saved body unchanged while the start-up
            // requests run.
            return FakePushServer::Json("{\"errno\":1}");
        });
        push->aps = json_loads("{\"nrv\":{\"id\":5,\"t\":1}}", 0, nullptr);
        push->deviceTokenString = "newtoken";
        NRVCommonData::setServerState(NRVServerStateLive);
        // The count is only a lower bound, so Settle lets any extra request arrive before the
        // comparison.
        ASSERT_TRUE(RunUntil([&] { return secure.request_count() >= c.expected.size(); }));
        Settle();
        std::vector<std::string> sent;
        for (const auto& r : secure.requests()) {
            if (r.exchange.path() == FakePushServer::kConfirm) sent.push_back("confirm");
            else if (r.exchange.path() == FakePushServer::kTokenReg) sent.push_back("reg:" + Field(r, "apns_token"));
            else sent.push_back(r.exchange.path());
        }
        // The requests run side by side, so they may arrive in any order.
        std::vector<std::string> expected = c.expected;
        // Sorting both lists compares them as multisets.
        std::sort(sent.begin(), sent.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sent, expected);
    }
}

// Only a reply whose errno is the integer 0 counts as acceptance. Text "0", a 500 status, a
// non-JSON body and a dropped connection all leave the file untouched.
TEST_F(PushTest, TheFileIsWrittenOnlyAfterAcceptance) {
    struct Case {
        const char* name;
        HttpReply reply;
    };
    HttpReply dropped;
    dropped.drop = true;
    const Case cases[] = {
        {"refused", FakePushServer::Json("{\"errno\":1}")},
        {"errno as text", FakePushServer::Json("{\"errno\":\"0\"}")},
        {"server error", FakePushServer::Json("", 500)},
        {"not JSON", FakePushServer::Json("errno=0")},
        {"dropped", dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        RegisterToken();
        // RegisterToken leaves an accepted body, so the optional holds a value here.
        const std::string before = *TokenSenderDelegate::sharedInstance()->loadPushData();
        secure.set_path_handler(FakePushServer::kTokenReg, [reply = c.reply](const FakePushServer::Request&) { return reply; });
        EXPECT_TRUE(TokenSenderDelegate::setVID(std::string("u9")));
        Settle();
        EXPECT_EQ(TokenSenderDelegate::sharedInstance()->loadPushData(), before);
        // The change was not accepted, so it is asked again.
        EXPECT_TRUE(TokenSenderDelegate::setVID(std::string("u9")));
        Settle();
    }

}

// The registration is answered 300 ms late with acceptance, and the login is refused at once. The
// file must end with the registration's body ("register", vid "null") rather than with the last
// body sent.
TEST_F(PushTest, TheFileKeepsTheAcceptedRequestWhenAnotherIsStillOnItsWay) {
    RegisterToken();
    // The registration is accepted late; the login sent after it is refused at once.
    secure.set_path_handler(FakePushServer::kTokenReg, [](const FakePushServer::Request& r) {
        json_t* body = r.json();
        // The login is told apart by its vidstatus field.
        const bool login = std::string(json_string_value(json_object_get(body, "vidstatus"))) == "login";
        json_decref(body);
        HttpReply reply = FakePushServer::Json(login ? "{\"errno\":9}" : "{\"errno\":0}");
        if (!login) reply.delay_ms = 300;
        return reply;
    });
    auto push = TokenSenderDelegate::sharedInstance();
    // Two new requests are expected: the registration and the login.
    const size_t expected = secure.request_count() + 2;
    EXPECT_TRUE(push->updatePushInfoInServer(kToken));
    EXPECT_TRUE(TokenSenderDelegate::setVID(std::string("u5")));
    ASSERT_TRUE(RunUntil([&] { return secure.request_count() >= expected; }));
    Settle();
    EXPECT_EQ(Saved("vidstatus"), "register");
    EXPECT_EQ(Saved("vid"), "null");
}

// The file holds a JSON object whose only key, "root", is the body as a string, and it is written
// with mode 0600.
TEST_F(PushTest, TheFileIsOwnerOnlyInItsForm) {
    auto push = TokenSenderDelegate::sharedInstance();
    // An older file readable by others is replaced by an owner-only one.
    home.write("Documents/NRVPush.dat", TokenSenderDelegate::encodeDataFile("{}"));
    // The old file is made readable by others first, to show that saving replaces its mode.
    ASSERT_EQ(::chmod(DataPath().c_str(), 0644), 0);
    ASSERT_TRUE(push->savePushData("{\"apns_token\":\"t\"}"));
    struct stat st;
    ASSERT_EQ(::stat(DataPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(home.read("Documents/NRVPush.dat"), "{\"root\":\"{\\\"apns_token\\\":\\\"t\\\"}\"}");
    EXPECT_EQ(push->loadPushData(), "{\"apns_token\":\"t\"}");

    // Files of another form are no saved body.
    for (const char* bytes : {"", "{}", "{\"root\":1}", "{\"root\":\"a\",\"x\":1}", "[\"a\"]", "{\"root\":\"a\""}) {
        SCOPED_TRACE(bytes);
        home.write("Documents/NRVPush.dat", bytes);
        EXPECT_FALSE(push->loadPushData());
        json_t* vid = push->getVIDFromFile();
        EXPECT_TRUE(json_is_null(vid));
        json_decref(vid);
    }
    // A body of kMaxDataFileBytes characters, once encoded, is not loaded.
    home.write("Documents/NRVPush.dat",
               TokenSenderDelegate::encodeDataFile(std::string(TokenSenderDelegate::kMaxDataFileBytes, 'a')));
    EXPECT_FALSE(push->loadPushData());
}

// KillAtEveryPoint saves the old body and then kills the replacement at each crash point. At every
// point, the file that remains must load as either the whole old body or the whole new one, and
// keep mode 0600.
TEST_F(PushTest, TheFileSurvivesACrashWhileItIsReplaced) {
    auto push = TokenSenderDelegate::sharedInstance();
    const std::string old_body = "{\"apns_token\":\"old\",\"vidstatus\":\"register\"}";
    const std::string new_body = "{\"apns_token\":\"new\",\"vid\":\"u1\",\"vidstatus\":\"login\"}";
    const int points = testsupport::KillAtEveryPoint(
        [&] { ASSERT_TRUE(push->savePushData(old_body)); },
        [&] { push->savePushData(new_body); },
        [&](const std::string& label) {
            const auto saved = push->loadPushData();
            ASSERT_TRUE(saved.has_value()) << label;
            EXPECT_TRUE(*saved == old_body || *saved == new_body) << label;
            struct stat st;
            ASSERT_EQ(::stat(DataPath().c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u) << label;
        });
    // At least two crash points must have been exercised.
    EXPECT_GE(points, 2);
}

}  // namespace
