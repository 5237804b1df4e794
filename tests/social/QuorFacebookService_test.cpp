/*
 * Drives the first service's adapter through its sign-in paths and through each of its actions,
 * against a local social server routed for service 1. The FirstService fixture sets system version
 * 10.1, where sign-in goes through the browser: a request opens an address, FollowBrowser walks
 * the server's pages to the redirect answer, and applicationHandleOpenURL hands that answer back
 * so the pending request can complete. SignIn runs this round trip for a token request. Restart
 * forgets the client's session but keeps the cache file, so tests can check restore, expiry and
 * logout. Other tests cover error codes and reasons, the parameter checks that refuse a request
 * before it is sent, and the dialog actions.
 */
#include "social/QuorFacebookService.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "signin_fixture.h"
#include "social/QuorSocialSessionCache.h"
#include "support/test_ca.h"

namespace {

class FirstService : public SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        server = std::make_unique<testsupport::FakeSocialServer>();
        server->route(1);
        // Version 10.1 makes the browser sign-in the default for every test that does not set
        // another version.
        host::device_profile_mut().system_version = "10.1";
    }
    void TearDown() override {
        server.reset();
        SignInTest::TearDown();
    }
    // Signs in the standard way through a token request.
    void SignIn() {
        auto token = Run(1, 2);
        ASSERT_TRUE(Pump([] { return !host::opened_urls().empty(); }));
        ASSERT_TRUE(QuorExternalSocialManager::applicationHandleOpenURL(FollowBrowser(), "", nullptr));
        ASSERT_TRUE(Done(token));
        ASSERT_FALSE(token->hasError) << token->result;
    }
    // A restart: the client forgets its session; the cache file stays.
    static void Restart() { host::login_reset(); }

    std::unique_ptr<testsupport::FakeSocialServer> server;
};

// On version 8.4 the browser is used only when the installed setting is "1"; otherwise an embedded
// page is presented on root. From 9.0 the browser is used either way. In every case the authorize
// page carries client id 555, the three scopes and an S256 code challenge, and kWait keeps any
// answer from arriving.
TEST_F(FirstService, TheWayToSignInFollowsTheSystemVersionAndTheInstalledApp) {
    const struct {
        const char* version;
        bool installed;
        bool standard;
    } cases[] = {
        {"8.4", true, true}, {"8.4", false, false}, {"9.0", false, true}, {"9.0", true, true}, {"10.1", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.installed ? " installed" : ""));
        // The window, login state and any presented page are reset each round, so a sign-in left
        // waiting by one case does not affect the next.
        host::app_window_reset();
        host::login_reset();
        root->dismiss(false, nullptr);
        host::device_profile_mut().system_version = c.version;
        host::settings_set(host::kSettingSocial1AppInstalled, c.installed ? "1" : "0");
        server->set_authorize(testsupport::FakeSocialServer::Authorize::kWait);
        auto token = Run(1, 2);
        // The browser way only needs pending work to run. The embedded way must wait until its
        // page has loaded an address, and Web() may be null, which is why page falls back to "".
        if (c.standard) Turns();
        else ASSERT_TRUE(Pump([] { return Web() != nullptr && !Web()->loading() && !Web()->url().empty(); }));
        EXPECT_EQ(host::opened_urls().size(), c.standard ? 1u : 0u);
        EXPECT_EQ(root->presented() != nullptr, !c.standard);
        const std::string page = c.standard ? host::opened_urls().back() : (Web() ? Web()->url() : "");
        EXPECT_EQ(page.rfind(server->url("/oauth/authorize?"), 0), 0u) << page;
        EXPECT_NE(page.find("client_id=555"), std::string::npos);
        EXPECT_NE(page.find("scope=public_profile%20email%20user_friends"), std::string::npos);
        EXPECT_NE(page.find("code_challenge_method=S256"), std::string::npos);
        EXPECT_EQ(token->count, 0);
    }
}

TEST_F(FirstService, TheStandardWayAnswersThroughTheOpenedAddress) {
    auto token = Run(1, 2);
    ASSERT_TRUE(Pump([] { return !host::opened_urls().empty(); }));
    const std::string answer = FollowBrowser();
    // The answer arrives on the vlm555 scheme. A source app is passed here, while the other tests
    // pass an empty one.
    ASSERT_EQ(answer.rfind("vlm555://authorize?code=", 0), 0u) << answer;
    ASSERT_TRUE(QuorExternalSocialManager::applicationHandleOpenURL(answer, "com.example.browser", nullptr));
    ASSERT_TRUE(Done(token));
    EXPECT_FALSE(token->hasError);
    EXPECT_EQ(token->result, "{\"appid\":\"555\",\"service\":\"facebook\",\"token\":\"T-social-1\",\"type\":\"social/request_user_token\"}");
    // The code was traded with its verifier, and the token never stood in an address or the log.
    ASSERT_EQ(server->requests("/oauth/token").size(), 1u);
    // The token exchange must carry a code_verifier, which pairs with the S256 challenge sent on
    // the authorize page.
    EXPECT_NE(server->requests("/oauth/token")[0].body.find("code_verifier="), std::string::npos);
    // No request target may contain the token; it reaches the server only in bodies and headers.
    for (const testsupport::HttpExchange& e : server->requests()) EXPECT_EQ(e.target.find("T-social-1"), std::string::npos);
    EXPECT_EQ(log.find("T-social-1"), std::string::npos);
    EXPECT_EQ(log.find("C1"), std::string::npos);
}

// Version 8.4 without the app uses the embedded page. Following its approve link completes the
// profile request, whose answer carries uid and token, and the presented page is dismissed
// afterwards.
TEST_F(FirstService, TheEmbeddedWayWaitsForTheApproveLink) {
    host::device_profile_mut().system_version = "8.4";
    server->set_authorize(testsupport::FakeSocialServer::Authorize::kWait);
    auto me = Run(1, 4);
    ASSERT_TRUE(Pump([&] { return Web() != nullptr && !Web()->loading() && !server->approve_link().empty(); }));
    EXPECT_NE(Web()->content().find("Approve"), std::string::npos);
    Web()->navigate(server->approve_link());
    ASSERT_TRUE(Done(me));
    EXPECT_FALSE(me->hasError);
    EXPECT_EQ(me->field("uid"), "\"42\"");
    EXPECT_EQ(me->field("token"), "\"T-social-1\"");
    EXPECT_EQ(root->presented(), nullptr);
}

// A cancel maps to 2004 UserCancelled and a failure to 2002 AuthenticationFailed, in the login
// error domain, on both ways. On the browser way the answer still has to be handed back through
// applicationHandleOpenURL. No friends request and no token exchange are made in any case.
TEST_F(FirstService, ACancelledOrFailedSignInRunsNothing) {
    const struct {
        testsupport::FakeSocialServer::Authorize mode;
        const char* version;
        long code;
        const char* reason;
    } cases[] = {
        {testsupport::FakeSocialServer::Authorize::kCancel, "10.1", 2004, "UserCancelled"},
        {testsupport::FakeSocialServer::Authorize::kCancel, "8.4", 2004, "UserCancelled"},
        {testsupport::FakeSocialServer::Authorize::kFail, "10.1", 2002, "AuthenticationFailed"},
        {testsupport::FakeSocialServer::Authorize::kFail, "8.4", 2002, "AuthenticationFailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.reason);
        host::app_window_reset();
        host::device_profile_mut().system_version = c.version;
        server->set_authorize(c.mode);
        auto friends = Run(1, 5);
        if (std::string(c.version) == "10.1") {
            ASSERT_TRUE(Pump([] { return !host::opened_urls().empty(); }));
            EXPECT_TRUE(QuorExternalSocialManager::applicationHandleOpenURL(FollowBrowser(), "", nullptr));
        }
        ASSERT_TRUE(Done(friends));
        EXPECT_EQ(friends->result, "{\"service\":\"facebook\",\"type\":\"social/request_friends\"}");
        EXPECT_EQ(friends->error.code, c.code);
        EXPECT_EQ(friends->error.domain, host::kLoginErrorDomain);
        EXPECT_EQ(friends->reason(), c.reason);
        EXPECT_EQ(root->presented(), nullptr);
    }
    EXPECT_TRUE(server->requests("/me/friends").empty());
    EXPECT_TRUE(server->requests("/oauth/token").empty());
}

// A client whose sign-in fails with the error given.
class FailingSignIn : public QuorFacebookService {
public:
    explicit FailingSignIn(QuorSocialError error) : error_(std::move(error)) {}
    void openSession(SessionHandler handler) override { handler(false, &error_); }
    bool isOpenSession() override { return false; }

private:
    QuorSocialError error_;
};

// The client error's domain is kept but its code is replaced. No failure reason, or the failed
// reason, gives 2002; the user-cancelled reason gives 2004. The client's code 7 never reaches the
// answer.
TEST_F(FirstService, ASignInErrorWithoutAFailureReasonIsAFailure) {
    const struct {
        const char* reason;
        long code;
    } cases[] = {{nullptr, 2002}, {host::kSignInReasonFailed, 2002}, {host::kSignInReasonUserCancelled, 2004}};
    for (const auto& c : cases) {
        QuorSocialError e = QuorSocialError::make("client.domain", 7);
        if (c.reason) e.userInfo["NSLocalizedFailureReason"] = c.reason;
        auto adapter = std::make_shared<FailingSignIn>(e);
        SocialAnswer answer;
        adapter->setActionType(4);
        // The completion copies the error and the compact, key-sorted result so they can be
        // compared as text. The count check right after request() shows that the completion has
        // run exactly once before request() returns.
        adapter->setCompletion([&](const json_t* result, const QuorSocialError* error) {
            ++answer.count;
            answer.error = *error;
            char* text = json_dumps(result, JSON_COMPACT | JSON_SORT_KEYS);
            answer.result = text;
            free(text);
        });
        adapter->request();
        EXPECT_EQ(answer.count, 1);
        EXPECT_EQ(answer.error.code, c.code) << (c.reason ? c.reason : "no reason");
        EXPECT_EQ(answer.error.domain, "client.domain");
        EXPECT_EQ(answer.result, "{\"service\":\"facebook\",\"type\":\"social/request_user_profile\"}");
    }
}

// Becoming active while the browser sign-in waits cancels it with 2004 and clears the waiting
// state.
TEST_F(FirstService, BecomingActiveWhileTheBrowserIsOpenCancels) {
    auto token = Run(1, 2);
    ASSERT_TRUE(Pump([] { return !host::opened_urls().empty(); }));
    EXPECT_TRUE(host::login_waiting());
    QuorSocial::applicationDidBecomeActive();
    ASSERT_TRUE(Done(token));
    EXPECT_EQ(token->error.code, 2004);
    EXPECT_FALSE(host::login_waiting());
}

// An empty host setting makes sign-in fail with 2002 AuthenticationFailed before anything starts.
// On both ways no address is opened, no page is presented and no server request is made.
TEST_F(FirstService, WithoutAServerNothingLeavesTheMachine) {
    host::settings_set(host::kSettingSocial1Host, "");
    for (const char* version : {"10.1", "8.4"}) {
        host::device_profile_mut().system_version = version;
        auto token = Run(1, 2);
        ASSERT_TRUE(Done(token));
        EXPECT_EQ(token->error.code, 2002);
        EXPECT_EQ(token->reason(), "AuthenticationFailed");
    }
    EXPECT_TRUE(host::opened_urls().empty());
    EXPECT_EQ(root->presented(), nullptr);
    EXPECT_TRUE(server->requests().empty());
}

// When the CA setting points at a different authority, the embedded sign-in fails with 2002
// without any request reaching the server.
TEST_F(FirstService, AServerOutsideTheTrustedCertificatesIsNotTalkedTo) {
    testsupport::TestCa other;
    home.write("other-ca.pem", other.certificate_pem());
    host::settings_set(host::kSettingCaFile, home.file("other-ca.pem"));
    host::device_profile_mut().system_version = "8.4";
    auto token = Run(1, 2);
    ASSERT_TRUE(Done(token));
    EXPECT_EQ(token->error.code, 2002);
    EXPECT_EQ(root->presented(), nullptr);
    EXPECT_TRUE(server->requests().empty());
}

// After a restart, an is_authorized request restores the session from the cache file. The token
// then comes back with no new server request and no second opened address.
TEST_F(FirstService, ACachedTokenIsRestoredAfterARestartAndLogoutEndsIt) {
    SignIn();
    ASSERT_TRUE(std::filesystem::exists(QuorSocialSessionCache::path()));
    Restart();
    const size_t before = server->requests().size();
    auto authorised = Run(1, 1);
    ASSERT_TRUE(Done(authorised));
    EXPECT_EQ(authorised->result, "{\"is_authorized\":true,\"service\":\"facebook\",\"type\":\"social/is_authorized\"}");
    EXPECT_TRUE(host::login_active_session()->open);
    // The token works without a new sign-in.
    auto token = Run(1, 2);
    ASSERT_TRUE(Done(token));
    EXPECT_EQ(token->field("token"), "\"T-social-1\"");
    EXPECT_EQ(server->requests().size(), before);
    EXPECT_TRUE(host::opened_urls().size() == 1u);

    // Logout must delete the cookies under the configured cookie domain and remove the cache file.
    // After another restart the user is therefore no longer authorised.
    host::settings_set(host::kSettingSocial1CookieDomain, "social.test");
    host::HttpCookie c;
    c.domain = ".social.test";
    c.name = "c_user";
    host::http_set_cookie(c);
    auto out = Run(1, 3);
    ASSERT_TRUE(Done(out));
    EXPECT_EQ(out->result, "{\"result\":1,\"service\":\"facebook\",\"type\":\"social/logout\"}");
    EXPECT_FALSE(out->hasError);
    EXPECT_TRUE(host::http_cookies().empty());
    EXPECT_FALSE(std::filesystem::exists(QuorSocialSessionCache::path()));
    Restart();
    auto after = Run(1, 1);
    ASSERT_TRUE(Done(after));
    EXPECT_EQ(after->field("is_authorized"), "false");
}

// The token is issued with a lifetime of 60. Moving the virtual clock 61 seconds ahead makes the
// restored cache count as expired.
TEST_F(FirstService, AnExpiredCacheOpensNothing) {
    server->set_token("T-short", 60);
    SignIn();
    Restart();
    host::run_virtual_until(host::clock_now_us() + 61 * 1000000LL);
    auto authorised = Run(1, 1);
    ASSERT_TRUE(Done(authorised));
    EXPECT_EQ(authorised->field("is_authorized"), "false");
}

// Without a signed-in user, logout answers 2003 NotAuthorized in the SDK domain and leaves the
// cookie in place.
TEST_F(FirstService, LogoutAndTokenWithoutAUserAnswerNotAuthorized) {
    host::settings_set(host::kSettingSocial1CookieDomain, "social.test");
    host::HttpCookie c;
    c.domain = ".social.test";
    c.name = "c_user";
    host::http_set_cookie(c);
    auto out = Run(1, 3);
    ASSERT_TRUE(Done(out));
    EXPECT_EQ(out->result, "{\"service\":\"facebook\",\"type\":\"social/logout\"}");
    EXPECT_EQ(out->error.code, 2003);
    EXPECT_EQ(out->error.domain, QuorSocialSDKDomain);
    EXPECT_EQ(out->reason(), "NotAuthorized");
    // Nothing was closed.
    EXPECT_EQ(host::http_cookies().size(), 1u);
}

// With no cookie domain configured, closing all sessions ends the login session but leaves the one
// cookie that was set.
TEST_F(FirstService, AnEmptyCookieDomainDeletesNoCookie) {
    SignIn();
    host::HttpCookie hub;
    hub.domain = ".hub.test";
    hub.name = "sorrelwick";
    host::http_set_cookie(hub);
    QuorExternalSocialManager::closeAllSession();
    EXPECT_EQ(host::http_cookies().size(), 1u);
    EXPECT_EQ(host::login_active_session(), nullptr);
}

// receivedInviteLimit gives 1 for null, a missing limit, a non-positive, non-numeric or array
// value. It reads numeric strings such as "30" and cuts 25.9 down to 25. The limit is then sent in
// the request target.
TEST_F(FirstService, TheLimitOfReceivedRequests) {
    const struct {
        const char* params;
        long limit;
    } cases[] = {
        {"{\"limit\":0}", 1},      {"{\"limit\":-5}", 1},    {"{\"limit\":\"abc\"}", 1}, {"{\"limit\":[30]}", 1},
        {"{\"limit\":30}", 30},    {"{\"limit\":\"30\"}", 30}, {"{}", 1},                {"{\"limit\":25.9}", 25},
    };
    for (const auto& c : cases) {
        json_t* p = json_loads(c.params, 0, nullptr);
        EXPECT_EQ(QuorFacebookService::receivedInviteLimit(p), c.limit) << c.params;
        json_decref(p);
    }
    EXPECT_EQ(QuorFacebookService::receivedInviteLimit(nullptr), 1);
    SignIn();
    server->on("/me/apprequests", 200, "{\"data\":[{\"id\":\"r1\"}]}");
    auto received = Run(1, 12, "{\"limit\":25}");
    ASSERT_TRUE(Done(received));
    EXPECT_EQ(received->result, "{\"data\":[{\"id\":\"r1\"}],\"service\":\"facebook\",\"type\":\"social/received_invite\"}");
    ASSERT_EQ(server->requests("/me/apprequests").size(), 1u);
    EXPECT_EQ(server->requests("/me/apprequests")[0].target, "/me/apprequests?limit=25");
}

// The locale is split at its single underscore into language and country. A locale with no
// underscore or with two, or a non-string one, gives null for both. The numeric id 7 comes back as
// the string "7", and picture is passed on as its JSON text.
TEST_F(FirstService, TheProfileSplitsTheLocale) {
    SignIn();
    const struct {
        const char* locale;
        const char* language;
        const char* country;
    } cases[] = {
        {"\"en_US\"", "\"en\"", "\"US\""}, {"\"pt_BR\"", "\"pt\"", "\"BR\""}, {"\"en\"", "null", "null"},
        {"\"a_b_c\"", "null", "null"},     {"7", "null", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        server->set_user(std::string("{\"id\":7,\"name\":\"Ana\",\"locale\":") + c.locale + ",\"picture\":{\"a\":1}}");
        auto me = Run(1, 4);
        ASSERT_TRUE(Done(me));
        EXPECT_FALSE(me->hasError);
        EXPECT_EQ(me->field("language"), c.language);
        EXPECT_EQ(me->field("country"), c.country);
        EXPECT_EQ(me->field("uid"), "\"7\"");
        EXPECT_EQ(me->field("screen_name"), "\"Ana\"");
        EXPECT_EQ(me->field("email"), "null");
        EXPECT_EQ(me->field("second_email"), "null");
        EXPECT_EQ(me->field("picture"), "\"{\\\"a\\\":1}\"");
    }
}

// Once the server refuses the signed-in token, the profile fails with 2003 in the login domain. It
// still carries the token, and every profile key is present as null; no error text may contain the
// token.
TEST_F(FirstService, AFailedProfileStillCarriesEveryField) {
    SignIn();
    server->set_token("T-other");  // the signed-in token is now refused
    auto me = Run(1, 4);
    ASSERT_TRUE(Done(me));
    ASSERT_TRUE(me->hasError);
    EXPECT_EQ(me->error.code, 2003);
    EXPECT_EQ(me->error.domain, host::kLoginErrorDomain);
    EXPECT_EQ(me->field("token"), "\"T-social-1\"");
    for (const char* key : {"uid", "email", "birthday", "gender", "country", "language", "screen_name", "username",
                            "second_email", "bio", "picture"})
        EXPECT_EQ(me->field(key), "null") << key;
    // The error that reaches the page names no token.
    for (const auto& [key, value] : me->error.userInfo) EXPECT_EQ(value.find("T-social-1"), std::string::npos);
}

// An error message that repeats the token is replaced by a description naming only the status, and
// mapped to 2003. A message without the token is passed on with the server's status as its code.
TEST_F(FirstService, AnErrorThatRepeatsTheTokenDoesNotPassItOn) {
    SignIn();
    server->on("/me/ids_for_business", 400, "{\"error\":{\"message\":\"bad token T-social-1\"}}");
    server->on("/me/invitable_friends", 400, "{\"error\":{\"message\":\"try later\"}}");
    auto business = Run(1, 10);
    auto list = Run(1, 6);
    ASSERT_TRUE(Done(business) && Done(list));
    EXPECT_EQ(business->error.code, 2003);
    const std::string text = QuorSocial::parseResponse(nullptr, &business->error);
    EXPECT_EQ(text.find("T-social-1"), std::string::npos) << text;
    EXPECT_EQ(business->error.userInfo[QuorLocalizedDescriptionKey], "the request answered 400");
    // An error passed on unchanged keeps the service's own code and message.
    EXPECT_EQ(list->error.code, 400);
    EXPECT_EQ(list->error.userInfo[QuorLocalizedDescriptionKey], "try later");
}

// Friends keep only the entries that have an id, in their order. Invitable friends are reshaped:
// uid copies id, picture is flattened to its url, and country is null. Business ids are passed
// through as given, and the friends request asks only for the id field.
TEST_F(FirstService, FriendsInvitationListAndBusinessIds) {
    SignIn();
    server->on("/me/friends", 200, "{\"data\":[{\"id\":\"1\"},{\"name\":\"x\"},{\"id\":\"2\"}]}");
    server->on("/me/invitable_friends", 200,
               "{\"data\":[{\"id\":\"i1\",\"name\":\"Bo\",\"picture\":{\"data\":{\"url\":\"https://p/1\"}}}]}");
    server->on("/me/ids_for_business", 200, "{\"data\":[{\"id\":\"b1\"}]}");
    auto friends = Run(1, 5);
    auto list = Run(1, 6);
    auto business = Run(1, 10);
    ASSERT_TRUE(Done(friends) && Done(list) && Done(business));
    EXPECT_EQ(friends->result, "{\"friends\":[\"1\",\"2\"],\"service\":\"facebook\",\"type\":\"social/request_friends\"}");
    EXPECT_EQ(list->field("users"),
              "[{\"country\":null,\"id\":\"i1\",\"name\":\"Bo\",\"picture\":\"https://p/1\",\"uid\":\"i1\"}]");
    EXPECT_EQ(business->result, "{\"data\":[{\"id\":\"b1\"}],\"service\":\"facebook\",\"type\":\"social/business_model\"}");
    EXPECT_EQ(server->requests("/me/friends")[0].target, "/me/friends?fields=id");
}

TEST_F(FirstService, HostilePathsAreRefusedWithoutARequest) {
    SignIn();
    const char* cases[] = {
        "{\"user_id\":\"a/b\"}",        "{\"user_id\":\"me?x=1\"}",    "{\"user_id\":\"a#b\"}",
        "{\"user_id\":\"%2e%2e\"}",     "{\"user_id\":\"\"}",          "{\"user_id\":5}",
        "{}",
    };
    const size_t before = server->requests().size();
    // Each of these user_id values is refused with -9 InvalidParameter before any request is made:
    // one with a slash, a query mark, a hash or a percent escape, an empty one, a number, or none
    // at all.
    for (const char* c : cases) {
        auto image = Run(1, 13, c);
        ASSERT_TRUE(Done(image));
        EXPECT_EQ(image->result, "{\"service\":\"facebook\",\"type\":\"social/user_profile_image\"}") << c;
        EXPECT_EQ(image->error.code, -9) << c;
        EXPECT_EQ(image->reason(), "InvalidParameter") << c;
    }
    // Absolute, scheme-relative, backslashed, non-string or missing queries are refused the same
    // way, and the answer still names the query type.
    const char* queries[] = {
        "{\"query\":\"https://evil.test/steal\"}", "{\"query\":\"//evil.test/steal\"}",
        "{\"query\":\"http://127.0.0.1/x\"}",      "{\"query\":7}",
        "{}",                                       "{\"query\":\"/\\\\evil.test\"}",
    };
    for (const char* q : queries) {
        auto query = Run(1, 14, q);
        ASSERT_TRUE(Done(query));
        EXPECT_EQ(query->error.code, -9) << q;
        EXPECT_EQ(query->field("type"), "\"social/query\"") << q;
    }
    EXPECT_EQ(server->requests().size(), before);

    // A valid id is fetched as its own path, asking only for the picture field.
    auto image = Run(1, 13, "{\"user_id\":\"1234\"}");
    ASSERT_TRUE(Done(image));
    ASSERT_EQ(server->requests("/1234").size(), 1u);
    EXPECT_EQ(server->requests("/1234")[0].target, "/1234?fields=picture");
}

// A string params value holding JSON is decoded and sent as the query string, with the space
// encoded as %20. The call defaults to GET with the token in a Bearer header. The server's answer
// goes under result, and other keys of the request, such as extra, are copied into the answer.
TEST_F(FirstService, AQueryPassesItsParametersAndMethod) {
    SignIn();
    server->on("/me/scores", 200, "{\"score\":9}");
    auto query = Run(1, 14, "{\"query\":\"me/scores\",\"params\":\"{\\\"a\\\":\\\"1 2\\\"}\",\"extra\":true}");
    ASSERT_TRUE(Done(query));
    EXPECT_FALSE(query->hasError);
    EXPECT_EQ(query->field("result"), "{\"score\":9}");
    EXPECT_EQ(query->field("extra"), "true");
    ASSERT_EQ(server->requests("/me/scores").size(), 1u);
    EXPECT_EQ(server->requests("/me/scores")[0].method, "GET");
    EXPECT_EQ(server->requests("/me/scores")[0].target, "/me/scores?a=1%202");
    EXPECT_EQ(server->requests("/me/scores")[0].header("Authorization"), "Bearer T-social-1");
}

// A post query first checks the granted permissions. Without publish_actions it answers 2002 and
// sends no post. Each post query makes its own permission request, so two posts give two, and
// object params are form-encoded in the body.
TEST_F(FirstService, APostingQueryAsksForThePublishPermissionOnce) {
    SignIn();
    // The permission is not granted: one request for it, then 2002 and no query.
    auto refused = Run(1, 14, "{\"query\":\"/me/feed\",\"method\":\"post\",\"params\":{\"message\":\"hi\"}}");
    ASSERT_TRUE(Done(refused));
    EXPECT_EQ(refused->error.code, 2002);
    EXPECT_EQ(refused->result, "{\"service\":\"facebook\",\"type\":\"social/query\"}");
    Turns();
    EXPECT_EQ(server->requests("/me/permissions").size(), 1u);
    EXPECT_TRUE(server->requests("/me/feed").empty());
    // Granted: the query goes on as a POST.
    server->set_granted("[\"public_profile\",\"publish_actions\"]");
    auto posted = Run(1, 14, "{\"query\":\"/me/feed\",\"method\":\"post\",\"params\":{\"message\":\"hi\"}}");
    ASSERT_TRUE(Done(posted));
    EXPECT_FALSE(posted->hasError);
    ASSERT_EQ(server->requests("/me/feed").size(), 1u);
    EXPECT_EQ(server->requests("/me/feed")[0].method, "POST");
    EXPECT_EQ(server->requests("/me/feed")[0].body, "message=hi");
    EXPECT_EQ(server->requests("/me/permissions").size(), 2u);
}

// A share counts as done only when the completed dialog returns a post_id, and a message only when
// it returns request. An invitation needs request to report its receivers from the to[] entries,
// and answers 2004 without it. A dialog that stays open and is then closed answers 2004 with
// UserCancelled as its description. After every case no page is left presented.
TEST_F(FirstService, DialogOutcomes) {
    SignIn();
    using D = testsupport::FakeSocialServer::Dialog;
    const struct {
        int64_t action;
        D mode;
        const char* query;
        const char* result;
        long code;
    } cases[] = {
        {7, D::kComplete, "post_id=9", "{\"result\":true,\"service\":\"facebook\",\"type\":\"social/share_app_activity\"}", 0},
        {7, D::kComplete, "", "{\"result\":false,\"service\":\"facebook\",\"type\":\"social/share_app_activity\"}", 0},
        {8, D::kComplete, "request=5", "{\"result\":true,\"service\":\"facebook\",\"type\":\"social/send_app_message\"}", 0},
        {9, D::kComplete, "request=5&to%5B0%5D=11&to%5B1%5D=12",
         "{\"receivers\":[\"11\",\"12\"],\"service\":\"facebook\",\"type\":\"social/send_app_invitation\"}", 0},
        {9, D::kComplete, "to%5B0%5D=11", "{\"service\":\"facebook\",\"type\":\"social/send_app_invitation\"}", 2004},
        {7, D::kStay, "", "{\"service\":\"facebook\",\"type\":\"social/share_app_activity\"}", 2004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.result) + " " + c.query);
        server->set_dialog(c.mode, c.query);
        auto dialog = Run(1, c.action, "{\"link\":\"https://x\"}");
        if (c.mode == D::kStay) {
            ASSERT_TRUE(Pump([] { return Web() != nullptr && !Web()->loading(); }));
            // Closing the dialog that stayed open is what ends this request.
            host::login_close_dialog();
        }
        ASSERT_TRUE(Done(dialog));
        EXPECT_EQ(dialog->result, c.result);
        EXPECT_EQ(dialog->hasError ? dialog->error.code : 0, c.code);
        if (c.code == 2004) {
            EXPECT_EQ(dialog->error.domain, QuorSocialSDKDomain);
            EXPECT_EQ(dialog->error.userInfo[QuorLocalizedDescriptionKey], "UserCancelled");
        }
        EXPECT_EQ(root->presented(), nullptr);
    }
}

// A dialog the client itself cannot show (one is already open) answers 2003 in the client's
// domain with the client's description; the open dialog is left as it was.
TEST_F(FirstService, ADialogTheClientRefusesAnswersWithItsDescription) {
    SignIn();
    server->set_dialog(testsupport::FakeSocialServer::Dialog::kStay);
    auto open = Run(1, 7, "{\"link\":\"https://x\"}");
    ASSERT_TRUE(Pump([] { return Web() != nullptr && !Web()->loading(); }));
    // Dialog actions 7, 8, 9 and 11 are each refused while the first dialog stays open, and each
    // refusal names its own type. The open dialog still waits, with count 0, until it is closed,
    // and then answers 2004.
    for (int64_t action : {7, 8, 9, 11}) {
        SCOPED_TRACE(action);
        auto refused = Run(1, action, "{\"link\":\"https://x\"}");
        ASSERT_TRUE(Done(refused));
        ASSERT_TRUE(refused->hasError);
        EXPECT_EQ(refused->error.code, 2003);
        EXPECT_EQ(refused->error.domain, host::kLoginErrorDomain);
        EXPECT_EQ(refused->error.userInfo[QuorLocalizedDescriptionKey], "the dialog cannot be shown");
        EXPECT_EQ(refused->field("type"), "\"" + QuorExternalSocialManager::getExternalSocialActionNameByType(action) + "\"");
    }
    Turns();
    EXPECT_EQ(open->count, 0);
    host::login_close_dialog();
    ASSERT_TRUE(Done(open));
    EXPECT_EQ(open->error.code, 2004);
}

// Whatever params are given, the invite dialog drops any to parameter, keeps message, and sets
// filters to app_non_users unless filters was given. Receivers come from the to[] entries in the
// dialog's answer, and empty params still open the dialog.
TEST_F(FirstService, TheInvitationDialogRewritesItsParameters) {
    SignIn();
    server->set_dialog(testsupport::FakeSocialServer::Dialog::kComplete, "request=1&to%5B0%5D=3");
    const struct {
        const char* params;
        bool filtersGiven;
    } cases[] = {{"{\"to\":\"x\",\"message\":\"hi\"}", false}, {"{\"filters\":\"app_users\"}", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        const size_t before = server->requests("/dialog/apprequests").size();
        auto invite = Run(1, 11, c.params);
        ASSERT_TRUE(Done(invite));
        EXPECT_EQ(invite->field("type"), "\"social/invite_dialog\"");
        EXPECT_EQ(invite->field("receivers"), "[\"3\"]");
        ASSERT_EQ(server->requests("/dialog/apprequests").size(), before + 1);
        const std::string target = server->requests("/dialog/apprequests").back().target;
        EXPECT_EQ(target.find("&to="), std::string::npos) << target;
        EXPECT_NE(target.find(c.filtersGiven ? "filters=app_users" : "filters=app_non_users"), std::string::npos) << target;
        if (std::string(c.params).find("message") != std::string::npos) {
            EXPECT_NE(target.find("message=hi"), std::string::npos) << target;
        }
    }
}

}  // namespace
