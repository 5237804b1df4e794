/*
 * Exercises the hub facade's static entry points against a fake hub server on a virtual clock,
 * covering initialisation, request parameters, reply normalisation, failures and retries, the
 * single open dialog page, server changes, options, social actions, login and logout cookies, and
 * uninitialising with requests in flight. Each call goes through the fixture's recorder, which
 * keeps the synchronous return code and turns any later completion into result JSON. Tests then
 * pump the main loop or move the clock so that completions arrive. Tests that talk to the hub call
 * StartHub before Init, so the URL configuration is remade with the fake hub's domain, and
 * teardown checks the callback contract for every recorded call.
 */
#include "hub/QuorSocial.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <string>

#include "hub/QuorSocialCookie.h"
#include "hub/QuorSocialLocalUser.h"
#include "hub_facade_fixture.h"

namespace {

using testsupport::FakeHubServer;
using testsupport::HubExchange;
using testsupport::HubReply;

class HubFacade : public HubFacadeTest {
protected:
    // A null path becomes nullopt, so the facade sees a missing path rather than an empty one.
    // Both are refused, as the parameters test shows. The lambda captures by reference, and Start
    // invokes it before returning.
    HubCall& Request(const char* path, std::optional<std::string> params = std::nullopt) {
        return calls.Start([&](QuorSocial::Completion done) {
            return QuorSocial::asyncRequest(path ? std::optional<std::string>(path) : std::nullopt, params, done);
        });
    }
    HubCall& Auth() { return calls.Start([](QuorSocial::Completion done) { return QuorSocial::auth(done); }); }
};

// Every call that needs an instance returns NotInitialized. Teardown's Check then requires that
// none of them ever completes. The lifecycle and notification entry points still run without an
// instance.
TEST_F(HubFacade, BeforeInitialisationOnlyOptionsAndEventsWork) {
    EXPECT_EQ(Request("user/me").code, kQuorResultNotInitialized);
    EXPECT_EQ(Auth().code, kQuorResultNotInitialized);
    EXPECT_EQ(calls.Start([](QuorSocial::Completion d) { return QuorSocial::logout(d); }).code, kQuorResultNotInitialized);
    EXPECT_EQ(calls.Start([](QuorSocial::Completion d) { return QuorSocial::showDialog(std::string("home"), d); }).code,
              kQuorResultNotInitialized);
    EXPECT_EQ(calls.Start([](QuorSocial::Completion d) {
                  return QuorSocial::socialRequest(std::string("facebook"), std::string("social/connect"), std::nullopt, d);
              }).code,
              kQuorResultNotInitialized);
    EXPECT_EQ(QuorSocial::unInitialize(), kQuorResultOK);
    // The quorApp option is accepted even though no instance exists yet.
    EXPECT_EQ(QuorSocial::setOption(std::string("quorApp"), std::string("disable_dismiss")), kQuorResultOK);
    QuorSocial::applicationDidBecomeActive();
    EXPECT_FALSE(QuorSocial::applicationHandleOpenURL("fb123://authorize", "com.example", nullptr));
    // A few loop turns give any stray completion the chance to run, so that teardown's check would
    // catch it.
    Turns();
}

// An empty game index or a missing app id gives InvalidArgument and creates no instance. After a
// successful call, a second call with another identity still returns OK but keeps the first app id
// and test-server flag.
TEST_F(HubFacade, InitialisationChecksItsArgumentsOnceAndKeepsTheFirstIdentity) {
    EXPECT_EQ(QuorSocial::initializeAppId(std::string(kAppId), std::string(""), false), kQuorResultInvalidArgument);
    EXPECT_EQ(QuorSocial::initializeAppId(std::nullopt, std::string(kGameIndex), false), kQuorResultInvalidArgument);
    EXPECT_EQ(QuorSocial::sharedInstance(), nullptr);
    EXPECT_EQ(QuorSocial::initializeAppId(std::string(kAppId), std::string(kGameIndex), true), kQuorResultOK);
    EXPECT_EQ(QuorSocial::initializeAppId(std::string("other"), std::string(""), false), kQuorResultOK);
    auto q = QuorSocial::sharedInstance();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->appId(), kAppId);
    EXPECT_TRUE(q->isTestServer());
    EXPECT_EQ(QuorSocialURLConfiguration::sharedInstance().serverType(), 2);
    // Two successful initialisations log the version banner only once, so the second call does no
    // setup.
    EXPECT_EQ(LogCount("QuorSDKLog: You are using Quor iOS SDK version 2.5.0"), 1);
}

// Logins, session keys and contacts' numbers travel over https unless the settings say otherwise;
// a server change may still pick either protocol.
TEST_F(HubFacade, TheProtocolComesFromTheSettingsHttpsByDefault) {
    // A null setting means the protocol setting is left unset, and the expected protocol is then
    // 1, which produces an https URL.
    struct Case {
        const char* setting;
        int64_t protocol;
    } cases[] = {{nullptr, 1}, {"1", 1}, {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "default");
        // Settings and configuration are reset per case, so initialisation reads the protocol
        // afresh from that case's setting.
        host::settings_reset();
        host::settings_set(host::kSettingHubDomain, testsupport::kFakeHubDomain);
        QuorSocialURLConfiguration::resetSharedInstance();
        if (c.setting) {
            ASSERT_TRUE(host::settings_set(host::kSettingHubProtocolType, c.setting));
        }
        ASSERT_EQ(QuorSocial::initializeAppId(std::string(kAppId), std::string(kGameIndex), false), kQuorResultOK);
        EXPECT_EQ(QuorSocialURLConfiguration::sharedInstance().protocolType(), c.protocol);
        QuorSocialURLGenerator g;
        g.setConfiguration(&QuorSocialURLConfiguration::sharedInstance());
        // For "user/me" the generator yields only the scheme and the host root, so the path is not
        // appended by this call.
        EXPECT_EQ(g.generateRequestPath("user/me"), std::string(c.protocol ? "https" : "http") + "://api.hub.test/");
        // 1 - protocol asks for the other protocol, so the default case moves from 1 to 0 and the
        // "0" case moves to 1.
        QuorSocialPostServerChange(QuorSocial::ServerChangeInfo{{{kQuorServerChangeParamToProtocol, 1 - c.protocol}}});
        EXPECT_EQ(QuorSocialURLConfiguration::sharedInstance().protocolType(), 1 - c.protocol);
        // Uninitialising lets the next case initialise from scratch.
        EXPECT_EQ(QuorSocial::unInitialize(), kQuorResultOK);
    }
    // The settings store refuses "2", so only 0 and 1 can be stored for the protocol.
    EXPECT_FALSE(host::settings_set(host::kSettingHubProtocolType, "2"));
}

// Parameters must parse as a JSON object or array, and they are sent compacted, so "{ \"a\" : 1 }"
// goes out as {"a":1}. An empty string or no parameters sends an empty body. A scalar such as
// "42", or text that is not JSON, is refused synchronously with InvalidParams.
TEST_F(HubFacade, ParametersTextsAreAnObjectAnArrayOrNothing) {
    FakeHubServer& fake = StartHub();
    ASSERT_EQ(Init(), kQuorResultOK);
    struct Case {
        const char* path;
        std::optional<std::string> params;
        int32_t code;
        const char* body;  // sent
    } cases[] = {
        {"user/me", std::nullopt, 0, ""},
        {"user/me", std::string("[1,2]"), 0, "[1,2]"},
        {"user/me", std::string("{ \"a\" : 1 }"), 0, "{\"a\":1}"},
        {"user/me", std::string(""), 0, ""},
        {"user/me", std::string("abc"), kQuorResultInvalidParams, nullptr},
        {"user/me", std::string("42"), kQuorResultInvalidParams, nullptr},
        {"", std::nullopt, kQuorResultInvalidArgument, nullptr},
        {nullptr, std::nullopt, kQuorResultInvalidArgument, nullptr},
    };
    // Only accepted requests are counted. The final count after Turns shows that refused calls
    // never reach the server.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.value_or("(none)"));
        HubCall& call = Request(c.path, c.params);
        EXPECT_EQ(call.code, c.code);
        if (c.code != 0) continue;
        ASSERT_TRUE(WaitDone(call));
        ++sent;
        ASSERT_EQ(fake.requests().size(), sent);
        EXPECT_EQ(fake.requests().back().body, c.body);
        // With the fake's default reply, the result gains error_code 0 and a type equal to the
        // path.
        EXPECT_EQ(SortedJson(call.text), "{\"error_code\":0,\"type\":\"user/me\"}");
    }
    Turns();
    EXPECT_EQ(fake.requests().size(), sent);
}

// The reply's error_code is coerced to an integer. A numeric string is read past leading spaces
// and up to trailing junk (" -12abc" gives -12), other strings and null give 0, 3.9 truncates to
// 3, true gives 1, and out-of-range values clamp to the 64-bit bounds. An object or array code, or
// a reply that is not an object, becomes the invalid-format result.
TEST_F(HubFacade, RepliesBecomeOneResultWithAnIntegerCode) {
    // The brace is left off here and prepended in each table entry.
    const std::string invalid =
        "\"error_code\":2000,\"error_msg\":\"com.malvik.ios.quorSocialSDK(NSLocalizedDescription=Invalid JSON "
        "format.)\",\"type\":\"user/me\"}";
    struct Case {
        const char* reply;
        std::string result;  // sorted keys
    } cases[] = {
        {"{\"id\":\"77\"}", "{\"error_code\":0,\"id\":\"77\",\"type\":\"user/me\"}"},
        {"{\"error_code\":\"5\"}", "{\"error_code\":5,\"type\":\"user/me\"}"},
        {"{\"error_code\":\" -12abc\"}", "{\"error_code\":-12,\"type\":\"user/me\"}"},
        {"{\"error_code\":\"abc\"}", "{\"error_code\":0,\"type\":\"user/me\"}"},
        {"{\"error_code\":3.9}", "{\"error_code\":3,\"type\":\"user/me\"}"},
        {"{\"error_code\":null}", "{\"error_code\":0,\"type\":\"user/me\"}"},
        {"{\"error_code\":true}", "{\"error_code\":1,\"type\":\"user/me\"}"},
        // Beyond the 64-bit range: held at the bound.
        {"{\"error_code\":\"123456789012345678901234567890\"}", "{\"error_code\":9223372036854775807,\"type\":\"user/me\"}"},
        {"{\"error_code\":\"-123456789012345678901234567890\"}",
         "{\"error_code\":-9223372036854775808,\"type\":\"user/me\"}"},
        {"{\"error_code\":123456789012345678901234567890}", "{\"error_code\":9223372036854775807,\"type\":\"user/me\"}"},
        {"{\"error_code\":-1e300}", "{\"error_code\":-9223372036854775808,\"type\":\"user/me\"}"},
        {"{\"error_code\":7,\"error_msg\":\"busy\"}", "{\"error_code\":7,\"error_msg\":\"busy\",\"type\":\"user/me\"}"},
        {"{\"type\":\"mine\",\"x\":[1]}", "{\"error_code\":0,\"type\":\"mine\",\"x\":[1]}"},
        {"{\"error_code\":{\"a\":1},\"id\":\"1\"}", "{" + invalid},
        {"{\"error_code\":[5]}", "{" + invalid},
        {"[1,2]", "{" + invalid},
    };
    FakeHubServer& fake = StartHub();
    ASSERT_EQ(Init(), kQuorResultOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The handler is replaced for each case. Capturing c by reference works because each case
        // waits for its own completion before the loop moves on.
        fake.on("user/me", [&](const HubExchange&) { return HubReply::json(c.reply); });
        HubCall& call = Request("user/me");
        ASSERT_EQ(call.code, 0);
        ASSERT_TRUE(WaitDone(call));
        EXPECT_EQ(SortedJson(call.text), c.result);
    }
}

// Replies that cannot be read as JSON give code 2000, with a message in the platform's Cocoa error
// domain. A request that keeps stalling ends with the SDK's own domain and a RequestTimeout
// reason.
TEST_F(HubFacade, UnreadableRepliesAndFailuresCarryTheirDomainInTheMessage) {
    FakeHubServer& fake = StartHub();
    ASSERT_EQ(Init(), kQuorResultOK);
    for (const char* body : {"not json", "", "42"}) {
        SCOPED_TRACE(body);
        fake.on("user/me", [&](const HubExchange&) { return HubReply::json(body); });
        HubCall& call = Request("user/me");
        ASSERT_TRUE(WaitDone(call));
        json_t* r = json_loads(call.text.c_str(), 0, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(json_integer_value(json_object_get(r, "error_code")), 2000);
        EXPECT_STREQ(json_string_value(json_object_get(r, "type")), "user/me");
        EXPECT_EQ(std::string(json_string_value(json_object_get(r, "error_msg")))
                      .rfind("NSCocoaErrorDomain(NSLocalizedDescription=The data couldn't be read", 0),
                  0u);
        json_decref(r);
    }
    // Five stalled tries.
    fake.on("user/me", [](const HubExchange&) { return HubReply::stalled(); });
    HubCall& call = Request("user/me");
    for (int i = 0; i < 5; ++i) {
        // The three replies above already made three user/me requests, so try i brings the count
        // to at least 4 + i. Advancing by the retry table's i-th timeout then makes that try time
        // out.
        ASSERT_TRUE(Pump([&] { return fake.requests("user/me").size() >= static_cast<size_t>(4 + i); }));
        Advance(QuorSocialRetryTimeout[i]);
    }
    ASSERT_TRUE(WaitDone(call));
    json_t* r = json_loads(call.text.c_str(), 0, nullptr);
    EXPECT_EQ(json_integer_value(json_object_get(r, "error_code")), 2000);
    EXPECT_STREQ(json_string_value(json_object_get(r, "type")), "user/me");
    const std::string msg = json_string_value(json_object_get(r, "error_msg"));
    EXPECT_EQ(msg.rfind("com.malvik.ios.quorSocialSDK(NSLocalizedDescription=", 0), 0u) << msg;
    EXPECT_NE(msg.find("RequestReasonKey=RequestTimeout)"), std::string::npos) << msg;
    json_decref(r);
}

// While a page is open, auth, showDialog and unInitialize all return DialogOpen. Closing the page
// reports a DialogClose result on a later turn, not inside _onClose.
TEST_F(HubFacade, OnePageAtATimeAndItsReportComesOnALaterTurn) {
    StartHub();
    ASSERT_EQ(Init(), kQuorResultOK);
    HubCall& first = Auth();
    ASSERT_EQ(first.code, 0);
    auto dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->subPath(), "auth");
    EXPECT_FALSE(dialog->isViewVisibleMode());
    // Plain http is used because Init stores protocol 0 unless a test asks for HTTPS.
    EXPECT_EQ(dialog->requestURL(), "http://hub.hub.test/auth");
    EXPECT_EQ(Auth().code, kQuorResultDialogOpen);
    EXPECT_EQ(calls.Start([](QuorSocial::Completion d) { return QuorSocial::showDialog(std::string("home"), d); }).code,
              kQuorResultDialogOpen);
    EXPECT_EQ(QuorSocial::unInitialize(), kQuorResultDialogOpen);
    dialog->_onClose();
    // The close report has not run yet at this point, which shows it is deferred to the loop.
    EXPECT_EQ(first.completions, 0);
    ASSERT_TRUE(WaitDone(first));
    EXPECT_EQ(SortedJson(first.text),
              "{\"error_code\":2001,\"error_msg\":\"com.malvik.ios.quorSocialSDK(DialogReasonKey=DialogClose)\","
              "\"type\":\"auth\"}");
    // The page is gone: another may open, a missing path is refused, and the hub may close.
    EXPECT_EQ(calls.Start([](QuorSocial::Completion d) { return QuorSocial::showDialog(std::nullopt, d); }).code,
              kQuorResultInvalidArgument);
    HubCall& home = calls.Start([](QuorSocial::Completion d) { return QuorSocial::showDialog(std::string("home"), d); });
    ASSERT_EQ(home.code, 0);
    EXPECT_TRUE(OpenDialog()->isViewVisibleMode());
    ASSERT_TRUE(PageNavigates("nrvhub://close?x=1"));
    ASSERT_TRUE(WaitDone(home));
    // The close command's query fields join the result as strings, so x=1 becomes "x":"1" with
    // type "dialog".
    EXPECT_EQ(SortedJson(home.text), "{\"error_code\":0,\"type\":\"dialog\",\"x\":\"1\"}");
    EXPECT_EQ(QuorSocial::unInitialize(), kQuorResultOK);
    EXPECT_EQ(Auth().code, kQuorResultNotInitialized);
}

// A domain change drops the facade's reference to the open page, moves the cookie URL to the new
// domain and copies the stored cookies there. Later auth pages use the new host.
TEST_F(HubFacade, AServerChangeForgetsTheOpenPage) {
    StartHub();
    ASSERT_EQ(Init(), kQuorResultOK);
    HubCall& page = Auth();
    ASSERT_EQ(page.code, 0);
    auto old = OpenDialog();
    QuorSocialPostServerChange(QuorSocial::ServerChangeInfo{{{kQuorServerChangeParamToDomain, 1}}});
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_EQ(QuorSocialURLConfiguration::sharedInstance().cookieURL(), "http://.hubmain.test/");
    // The cookies stand on the new domain too.
    bool onMain = false;
    for (const host::HttpCookie& c : StoredCookies(kCookieAppId)) onMain |= c.domain == ".hubmain.test";
    EXPECT_TRUE(onMain);
    HubCall& next = Auth();
    ASSERT_EQ(next.code, 0);
    EXPECT_EQ(OpenDialog()->requestURL(), "http://hub.hubmain.test/auth");
    // Closing the forgotten page, even after loop turns, completes neither the old call nor the
    // new one.
    old->_onClose();
    Turns();
    EXPECT_EQ(page.completions, 0);
    EXPECT_EQ(next.completions, 0);
    // A notification without any of the three keys changes nothing.
    QuorSocialPostServerChange(QuorSocial::ServerChangeInfo{{{"other", 1}}});
    EXPECT_NE(OpenDialog(), nullptr);
}

// An empty or missing key is refused. An unrecognised key returns NotInitialized even after
// initialisation. Only the quorApp value "disable_dismiss" sets the flag, and later quorApp values
// leave it set. Each login_center_vid value replaces the one cookie on .hub.test, and a missing
// value removes it.
TEST_F(HubFacade, Options) {
    StartHub();
    ASSERT_EQ(Init(), kQuorResultOK);
    struct Case {
        std::optional<std::string> key;
        std::optional<std::string> value;
        int32_t code;
        bool disableDismiss;
        const char* vid;  // the stored "login_center_vid", "" for none
    } cases[] = {
        {std::string(""), std::string("x"), kQuorResultInvalidArgument, false, ""},
        {std::nullopt, std::string("x"), kQuorResultInvalidArgument, false, ""},
        {std::string("other"), std::string("x"), kQuorResultNotInitialized, false, ""},
        {std::string("quorApp"), std::string("something"), 0, false, ""},
        {std::string("login_center_vid"), std::string("v1"), 0, false, "v1"},
        {std::string("login_center_vid"), std::string("v2"), 0, false, "v2"},
        {std::string("quorApp"), std::string("disable_dismiss"), 0, true, "v2"},
        {std::string("quorApp"), std::string(""), 0, true, "v2"},
        {std::string("login_center_vid"), std::nullopt, 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.value_or("(none)") + "=" + c.value.value_or("(none)"));
        EXPECT_EQ(QuorSocial::setOption(c.key, c.value), c.code);
        EXPECT_EQ(QuorSocial::sharedInstance()->disableDismiss(), c.disableDismiss);
        const auto vid = StoredCookies(kQuorOptionLoginCenterVid);
        // *c.vid tests for a non-empty expected value.
        if (*c.vid) {
            ASSERT_EQ(vid.size(), 1u);
            EXPECT_EQ(vid[0].value, c.vid);
            EXPECT_EQ(vid[0].domain, ".hub.test");
        } else {
            EXPECT_TRUE(vid.empty());
        }
    }
}

// No fake hub is started, because every case is refused synchronously. Known services without a
// usable configuration give NotSupported, and unknown services or actions give InvalidArgument.
TEST_F(HubFacade, SocialActionsNeedAKnownUsableServiceAndAnObject) {
    ASSERT_EQ(Init(), kQuorResultOK);
    struct Case {
        const char* service;
        const char* action;
        int32_t code;
    } cases[] = {
        {"facebook", "social/connect", kQuorResultNotSupported},
        {"googleplus", "social/request_user_token", kQuorResultNotSupported},
        {"twitter", "social/connect", kQuorResultInvalidArgument},
        {"facebook", "social/unknown", kQuorResultInvalidArgument},
        {"", "", kQuorResultInvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " " + c.action);
        EXPECT_EQ(calls.Start([&](QuorSocial::Completion d) {
                      return QuorSocial::socialRequest(std::string(c.service), std::string(c.action), std::string("[1]"), d);
                  }).code,
                  c.code);
    }
    // The loop turns let teardown confirm that none of the refused calls ever completes.
    Turns();
}

TEST_F(HubFacade, LoginSavesTheCookieAndAsksForTheSyncIntervalLogoutForgetsBoth) {
    FakeHubServer& fake = StartHub();
    fake.on("user/me", [](const HubExchange&) { return HubReply::json("{\"id\":\"9\"}").set_cookie("sorrelwick", "S1"); });
    ASSERT_EQ(Init(), kQuorResultOK);
    // This first request makes the fake set the auth cookie S1 before any login.
    ASSERT_TRUE(WaitDone(Request("user/me")));
    HubCall& login = Auth();
    ASSERT_TRUE(PageNavigates("nrvhub://login?uid=u1&did=d1&sessionkey=k1&auth_by=mail"));
    auto q = QuorSocial::sharedInstance();
    // The login command sets the local user as the page navigates, before the login completion has
    // been waited for.
    ASSERT_NE(q->localUser(), nullptr);
    EXPECT_EQ(q->localUser()->uid(), "u1");
    ASSERT_TRUE(WaitDone(login));
    EXPECT_EQ(SortedJson(login.text),
              "{\"auth_by\":\"mail\",\"did\":\"d1\",\"error_code\":0,\"sessionkey\":\"k1\",\"type\":\"auth\",\"uid\":\"u1\"}");
    // After login, a request for the address book sync count goes out asynchronously, so the test
    // pumps until the fake has seen it.
    ASSERT_TRUE(Pump([&] { return !fake.requests("api/addressbook/addressbooksynccount").empty(); }));
    EXPECT_EQ(QuorSocialCookie::savedAuthCookieWithURL("http://.hub.test/")->value, "S1");

    // The first social service is configured: the hub's logout ends its session too, which
    // deletes its web cookies.
    home.write("bundle/Info.plist",
               "<plist><dict><key>FacebookAppID</key><string>123</string></dict></plist>");
    ASSERT_TRUE(host::settings_set(host::kSettingSocial1CookieDomain, "social.test"));
    host::HttpCookie social;
    social.domain = ".social.test";
    social.name = "c_user";
    social.value = "1";
    host::http_set_cookie(social);

    // Logout runs through a page, and its logout command clears the local user, the saved auth
    // cookie, the stored auth cookies and the social service's cookies on its configured domain.
    HubCall& out = calls.Start([](QuorSocial::Completion d) { return QuorSocial::logout(d); });
    ASSERT_EQ(out.code, 0);
    EXPECT_EQ(OpenDialog()->subPath(), "auth/logout_proc");
    ASSERT_TRUE(PageNavigates("nrvhub://logout?done=1"));
    EXPECT_EQ(q->localUser(), nullptr);
    EXPECT_FALSE(QuorSocialCookie::savedAuthCookieWithURL("http://.hub.test/"));
    EXPECT_TRUE(StoredCookies(kQuorAuthCookieName).empty());
    EXPECT_TRUE(StoredCookies("c_user").empty());
    ASSERT_TRUE(WaitDone(out));
    // No later request of this run carries the old login.
    HubCall& after = Request("user/me");
    ASSERT_TRUE(WaitDone(after));
    // The last user/me request is the one sent after logout, and it carries no auth cookie.
    EXPECT_EQ(fake.requests("user/me").back().cookies.count(kQuorAuthCookieName), 0u);
}

// A request in flight when the hub goes: its completion is dropped and nothing touches the gone
// facade.
TEST_F(HubFacade, UninitialisingWithARequestInFlightDropsItsCompletion) {
    FakeHubServer& fake = StartHub();
    fake.on("user/me", [](const HubExchange&) { return HubReply::stalled(); });
    // The answer is held back until the hub has gone.
    std::atomic<bool> release{false};
    fake.on("device/registered", [&](const HubExchange& e) {
        while (e.attempt == 1 && !release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return HubReply::json("{\"is_registered\":true}");
    });
    ASSERT_EQ(Init(), kQuorResultOK);
    HubCall& stalled = Request("user/me");
    HubCall& answered = Request("device/registered");
    // Both requests have reached the server before the facade is uninitialised.
    ASSERT_TRUE(Pump([&] { return fake.requests().size() >= 2; }));
    EXPECT_EQ(QuorSocial::unInitialize(), kQuorResultOK);
    EXPECT_EQ(QuorSocial::sharedInstance(), nullptr);
    release = true;
    // The held answer has arrived, and only the stalled request is still pending.
    ASSERT_TRUE(Pump([] { return host::http_pending() <= 1; }));  // the answer came; the stall stays
    Turns();
    // Moving the clock fires whatever timers fall due, including the stalled request's, yet
    // neither completion reaches the recorder.
    Advance(31);
    Turns();
    EXPECT_EQ(stalled.completions, 0);
    EXPECT_EQ(answered.completions, 0);
    // A new initialisation works as the first did.
    ASSERT_EQ(Init(), kQuorResultOK);
    ASSERT_TRUE(WaitDone(Request("device/registered")));
}

}  // namespace
