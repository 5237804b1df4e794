/*
 * Checks the manager that maps social action and service names to numeric types, gives out an
 * adapter for each service request, reports which services are configured, and sends opened
 * addresses to the service that claims them. The tests are built on SignInTest, whose Run, Done,
 * Pump, Turns and FollowBrowser helpers start requests and wait for their answers. The
 * SocialManager fixture adds StartHub for the connect tests, which need an initialised hub facade.
 * TearDown releases the hub before the base teardown and then clears the active user state, which
 * StartHub also clears before it does anything else.
 */
#include "social/QuorExternalSocialManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "account/ActiveUserModuleManager.h"
#include "hub/QuorSocialResources.h"
#include "signin_fixture.h"
#include "support/fake_hub.h"
#include "support/test_ca.h"

namespace {

class SocialManager : public SignInTest {
protected:
    // The order of teardown matters: the hub owned by this fixture goes first, then the base
    // fixture's teardown, then the active-user state, so nothing from this test's user carries
    // into the next test.
    void TearDown() override {
        hub.reset();
        SignInTest::TearDown();
        RZ_ActiveUserReset();
    }
    // The hub facade initialised against a fake hub over plain HTTP.
    void StartHub() {
        // The active user is cleared before the app id is registered below, so the initialisation
        // starts from no user.
        RZ_ActiveUserReset();
        // VELMAR_SOURCE_DIR must name the source tree. The assertion stops the test here when it
        // is unset, before any copy is attempted.
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        // The resource bundle is copied from the source data folder into the test home's bundle
        // folder. The resources are then reset so that no previously loaded bundle is reused.
        const std::filesystem::path to = std::filesystem::path(home.path()) / "bundle" / kQuorSocialResourceBundleName;
        std::filesystem::copy(std::filesystem::path(source) / "data" / kQuorSocialResourceBundleName, to,
                              std::filesystem::copy_options::recursive);
        QuorSocialResources::reset();
        // The hub server is created and routed before the URL configuration is reset. Per-action
        // replies are added later by each test through on().
        hub = std::make_unique<testsupport::FakeHubServer>();
        hub->route();
        QuorSocialURLConfiguration::resetSharedInstance();
        // The protocol type setting is written before initializeAppId, which is the call that sets
        // the facade up; a return of 0 is required for every connect test that follows.
        host::settings_set(host::kSettingHubProtocolType, "0");
        ASSERT_EQ(QuorSocial::initializeAppId(std::string("com.example.velmar"), std::string("1062"), false), 0);
    }
    std::unique_ptr<testsupport::FakeHubServer> hub;
};

// Each of the 15 action names must map to its type and back again. Matching is exact: a different
// case, an unknown name, an empty name or a trailing space gives 0. Types 0, 16 and -1 lie outside
// 1 to 15, so they give "social/unknown".
TEST_F(SocialManager, NamesAndTypesMatchExactlyBothWays) {
    const struct {
        const char* name;
        int64_t type;
    } actions[] = {
        {"social/is_authorized", 1},          {"social/request_user_token", 2},   {"social/logout", 3},
        {"social/request_user_profile", 4},   {"social/request_friends", 5},      {"social/request_invitation_list", 6},
        {"social/share_app_activity", 7},     {"social/send_app_message", 8},     {"social/send_app_invitation", 9},
        {"social/business_model", 10},        {"social/invite_dialog", 11},       {"social/received_invite", 12},
        {"social/user_profile_image", 13},    {"social/query", 14},               {"social/connect", 15},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(QuorExternalSocialManager::getExternalSocialActionTypeByName(a.name), a.type);
        EXPECT_EQ(QuorExternalSocialManager::getExternalSocialActionNameByType(a.type), a.name);
    }
    for (const char* other : {"Social/logout", "social/unknown", "", "social/connect "})
        EXPECT_EQ(QuorExternalSocialManager::getExternalSocialActionTypeByName(other), 0) << other;
    for (int64_t type : {0, 16, -1})
        EXPECT_EQ(QuorExternalSocialManager::getExternalSocialActionNameByType(type), "social/unknown") << type;

    // Service names follow the same exact-match rule, with 1 and 2 as the only known types. Unlike
    // actions, an unknown service type gives nullopt rather than a placeholder name.
    EXPECT_EQ(QuorExternalSocialManager::getExternalSocialServiceTypeByName("facebook"), 1);
    EXPECT_EQ(QuorExternalSocialManager::getExternalSocialServiceTypeByName("googleplus"), 2);
    for (const char* other : {"Facebook", "google", "GooglePlus", ""})
        EXPECT_EQ(QuorExternalSocialManager::getExternalSocialServiceTypeByName(other), 0) << other;
    EXPECT_EQ(QuorExternalSocialManager::getExternalSocialServiceNameByType(1), "facebook");
    EXPECT_EQ(QuorExternalSocialManager::getExternalSocialServiceNameByType(2), "googleplus");
    EXPECT_EQ(QuorExternalSocialManager::getExternalSocialServiceNameByType(3), std::nullopt);
    EXPECT_EQ(QuorExternalSocialManager::getExternalSocialServiceNameByType(0), std::nullopt);
}

// Service type 1 builds a distinct adapter on every call. Type 2 returns the same adapter across
// calls, even for different action types (2 and then 3). Types 0 and 3 give nullptr.
TEST_F(SocialManager, TheFirstServiceGetsANewAdapterPerRequestTheSecondSharesOne) {
    auto a = QuorExternalSocialManager::request(1, 2, nullptr, nullptr);
    auto b = QuorExternalSocialManager::request(1, 2, nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->serviceName(), "facebook");
    auto c = QuorExternalSocialManager::request(2, 2, nullptr, nullptr);
    auto d = QuorExternalSocialManager::request(2, 3, nullptr, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, d);
    EXPECT_EQ(c->serviceName(), "googleplus");
    EXPECT_EQ(QuorExternalSocialManager::request(0, 2, nullptr, nullptr), nullptr);
    EXPECT_EQ(QuorExternalSocialManager::request(3, 2, nullptr, nullptr), nullptr);
}

// In this fixture type 1 is usable from the start, and type 2 only after WriteGoogleList writes
// its configuration. Type 1 is turned off by an empty application id, and also by WriteInfo with
// false as its second argument, even with id "1".
TEST_F(SocialManager, ServicesAreUsableOnlyWhenConfigured) {
    EXPECT_TRUE(QuorExternalSocialManager::isSupportSocialServiceByType(1));
    EXPECT_FALSE(QuorExternalSocialManager::isSupportSocialServiceByType(2));
    EXPECT_FALSE(QuorExternalSocialManager::isSupportSocialServiceByType(3));
    WriteGoogleList();
    EXPECT_TRUE(QuorExternalSocialManager::isSupportSocialServiceByType(2));
    // An empty application id is no application id.
    WriteInfo("");
    EXPECT_FALSE(QuorExternalSocialManager::isSupportSocialServiceByType(1));
    WriteInfo("1", false);
    EXPECT_FALSE(QuorExternalSocialManager::isSupportSocialServiceByType(1));
}

// Service 1 supports every action from 1 to 15. Service 2 supports only 2, 3, 4 and 15 (token,
// logout, profile and connect). Service 0 supports nothing, and actions 0 and 16 are in no set.
TEST_F(SocialManager, SupportedActionsPerService) {
    for (int64_t action = 0; action <= 16; ++action) {
        SCOPED_TRACE(action);
        EXPECT_EQ(QuorExternalSocialManager::isSupportSocialAction(action, 1), action >= 1 && action <= 15);
        EXPECT_EQ(QuorExternalSocialManager::isSupportSocialAction(action, 2),
                  action == 2 || action == 3 || action == 4 || action == 15);
        EXPECT_FALSE(QuorExternalSocialManager::isSupportSocialAction(action, 0));
    }
}

TEST_F(SocialManager, AnActionWithoutAHandlerAnswersNotSupportedUnderItsOwnName) {
    WriteGoogleList();
    testsupport::FakeSocialServer server;
    server.route(2);
    // The second service has no handler for the invitation list: no sign-in is needed to say so
    // once signed in, and the answer names the action asked for.
    auto token = Run(2, 2);
    ASSERT_TRUE(Done(token));
    EXPECT_FALSE(token->hasError);
    auto list = Run(2, 6);
    ASSERT_TRUE(Done(list));
    EXPECT_EQ(list->result, "{\"service\":\"googleplus\",\"type\":\"social/request_invitation_list\"}");
    ASSERT_TRUE(list->hasError);
    EXPECT_EQ(list->error.code, -101);
    EXPECT_EQ(list->error.domain, QuorSocialSDKDomain);
    EXPECT_EQ(list->reason(), "NotSupportedAction");
}

// Service 1 claims addresses whose scheme carries its id (vlm555). Service 2 claims those whose
// scheme carries the client id written by WriteGoogleList("cid-2"), here vlm.cid-2. Any other
// scheme is refused.
TEST_F(SocialManager, OpenedURLsGoToTheFirstServiceThenTheSecond) {
    WriteGoogleList("cid-2");
    const std::string first = host::login_redirect_uri();
    EXPECT_TRUE(QuorExternalSocialManager::applicationHandleOpenURL("vlm555://authorize?code=x&state=y", "", nullptr));
    EXPECT_TRUE(QuorExternalSocialManager::applicationHandleOpenURL("vlm.cid-2://oauth2redirect?code=x", "", nullptr));
    EXPECT_FALSE(QuorExternalSocialManager::applicationHandleOpenURL("velmar://open?x=1", "", nullptr));
    // Neither service configured: nobody takes the address.
    std::filesystem::remove(home.file("bundle/GoogleService-Info.plist"));
    QuorGoogleSignInService::resetSharedInstance();
    WriteInfo("", false);
    EXPECT_FALSE(QuorExternalSocialManager::applicationHandleOpenURL("vlm555://authorize?code=x", "", nullptr));
    EXPECT_FALSE(QuorExternalSocialManager::applicationHandleOpenURL("vlm.://oauth2redirect?code=x", "", nullptr));
    (void)first;
}

// The first service's answer, opened while the second service's sign-in waits on its page, ends
// only the first service's sign-in: the second one still waits and ends on its own approval.
TEST_F(SocialManager, AnAddressTheFirstServiceTakesLeavesTheSecondServiceWaiting) {
    // Both servers are built from the same TestCa.
    testsupport::TestCa ca;
    testsupport::FakeSocialServer first(ca);
    first.route(1);
    first.set_token("TOKEN-ONE");
    testsupport::FakeSocialServer second(ca);
    second.route(2);
    second.set_token("TOKEN-TWO");
    // kWait keeps service 2's authorization page open until its approve link is followed.
    second.set_authorize(testsupport::FakeSocialServer::Authorize::kWait);
    WriteGoogleList();
    // System version 10.1 sends service 1's sign-in through the browser, so its answer comes back
    // as an opened address.
    host::device_profile_mut().system_version = "10.1";

    auto two = Run(2, 2);
    // Service 2's sign-in must reach a loaded embedded page with an approve link before service 1
    // starts. This way both sign-ins are pending when service 1's answer arrives.
    ASSERT_TRUE(Pump([&] { return !second.approve_link().empty() && Web() != nullptr && !Web()->loading(); }));
    auto one = Run(1, 2);
    ASSERT_TRUE(Pump([] { return !host::opened_urls().empty(); }));
    const std::string answer = FollowBrowser();
    // The browser's final address must start with the login redirect address, which is the one
    // service 1 claims.
    ASSERT_EQ(answer.rfind(host::login_redirect_uri(), 0), 0u) << answer;
    EXPECT_TRUE(QuorExternalSocialManager::applicationHandleOpenURL(answer, "", nullptr));
    ASSERT_TRUE(Done(one));
    EXPECT_FALSE(one->hasError);
    EXPECT_EQ(one->field("token"), "\"TOKEN-ONE\"");
    // Turns() lets pending work run. Service 2's answer count must still be zero after that.
    Turns();
    EXPECT_EQ(two->count, 0) << "the second service's sign-in still waits";
    ASSERT_NE(Web(), nullptr);
    EXPECT_FALSE(second.approve_link().empty());

    // Following the approve link in the page that is still open is what completes service 2's
    // sign-in.
    Web()->navigate(second.approve_link());
    ASSERT_TRUE(Done(two));
    EXPECT_FALSE(two->hasError);
    EXPECT_EQ(two->field("token"), "\"TOKEN-TWO\"");
}

// With no app id configured, closeAllSession and applicationDidBecomeActive must both leave alone
// the cookie stored under the configured cookie domain.
TEST_F(SocialManager, ClosingAllSessionsWithNothingConfiguredDoesNothing) {
    WriteInfo("", false);
    host::HttpCookie c;
    c.domain = ".social.test";
    c.name = "c_user";
    host::http_set_cookie(c);
    host::settings_set(host::kSettingSocial1CookieDomain, "social.test");
    QuorExternalSocialManager::closeAllSession();
    QuorExternalSocialManager::applicationDidBecomeActive();
    EXPECT_EQ(host::http_cookies().size(), 1u);
}

TEST_F(SocialManager, ConnectForBothServicesReachesTheHubWithTheTokens) {
    StartHub();
    // The hub answers connect with its own type and a linked flag. The answers below check that
    // this reply is merged into each service's result.
    hub->on("social/connect", [](const testsupport::HubExchange& r) {
        return testsupport::HubReply::json("{\"error_code\":0,\"type\":\"hub/connect\",\"linked\":true}");
    });
    testsupport::TestCa ca;
    testsupport::FakeSocialServer first(ca);
    first.route(1);
    first.set_token("TOKEN-ONE");
    testsupport::FakeSocialServer second(ca);
    second.set_token("TOKEN-TWO");
    second.route(2);
    WriteGoogleList();
    host::device_profile_mut().system_version = "10.1";

    std::string one;
    // socialRequest returns 0 when it accepts the request. The callback fills one through
    // parseResponse, so Pump waits until one is non-empty.
    ASSERT_EQ(QuorSocial::socialRequest(std::string("facebook"), std::string("social/connect"), std::nullopt,
                                        [&](const json_t* r, const QuorSocialError* e) { one = QuorSocial::parseResponse(r, e); }),
              0);
    // Service 1 needs the browser round trip before its connect can go out. Service 2's request
    // below is simply waited on.
    ASSERT_TRUE(Pump([] { return !host::opened_urls().empty(); }));
    ASSERT_TRUE(QuorSocial::applicationHandleOpenURL(FollowBrowser(), "", nullptr));
    ASSERT_TRUE(Pump([&] { return !one.empty(); }));
    // The hub's keys are merged in; its "type" replaces the action's name.
    EXPECT_EQ(SortedJson(one), "{\"error_code\":0,\"linked\":true,\"service\":\"facebook\",\"type\":\"hub/connect\"}");

    std::string two;
    ASSERT_EQ(QuorSocial::socialRequest(std::string("googleplus"), std::string("social/connect"), std::nullopt,
                                        [&](const json_t* r, const QuorSocialError* e) { two = QuorSocial::parseResponse(r, e); }),
              0);
    ASSERT_TRUE(Pump([&] { return !two.empty(); }));
    EXPECT_EQ(SortedJson(two), "{\"error_code\":0,\"linked\":true,\"service\":\"googleplus\",\"type\":\"hub/connect\"}");

    // Both connects reach the hub in order. Only service 1's body carries an "appid" key, and
    // neither token may appear in the log.
    const std::vector<testsupport::HubExchange> sent = hub->requests("social/connect");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].body.find("TOKEN-ONE"), std::string::npos);
    EXPECT_NE(sent[0].body.find("\"appid\""), std::string::npos);
    EXPECT_NE(sent[1].body.find("TOKEN-TWO"), std::string::npos);
    EXPECT_EQ(sent[1].body.find("\"appid\""), std::string::npos);
    EXPECT_EQ(log.find("TOKEN-ONE"), std::string::npos);
    EXPECT_EQ(log.find("TOKEN-TWO"), std::string::npos);
}

TEST_F(SocialManager, AConnectTheFacadeRefusesStillAnswersWithItsCode) {
    // The hub is not initialised: the registration cannot be sent.
    testsupport::FakeSocialServer server;
    server.route(1);
    host::device_profile_mut().system_version = "10.1";
    auto first = Run(1, 15);
    ASSERT_TRUE(Pump([] { return !host::opened_urls().empty(); }));
    ASSERT_TRUE(QuorExternalSocialManager::applicationHandleOpenURL(FollowBrowser(), "", nullptr));
    ASSERT_TRUE(Done(first));
    EXPECT_EQ(first->result, "{\"service\":\"facebook\",\"type\":\"social/connect\"}");
    ASSERT_TRUE(first->hasError);
    EXPECT_EQ(first->error.domain, QuorSocialSDKDomain);
    EXPECT_EQ(first->error.code, kQuorResultNotInitialized);

    WriteGoogleList();
    server.route(2);
    auto second = Run(2, 15);
    ASSERT_TRUE(Done(second));
    EXPECT_EQ(second->result, "{\"service\":\"googleplus\",\"type\":\"social/connect\"}");
    EXPECT_EQ(second->error.code, kQuorResultNotInitialized);
}

}  // namespace
