/*
 * Runs the googleplus sign-in service as service 2 through the fixture's Run helper, against a
 * local social server whose token is T-two, with the second service's configuration list giving
 * client id cid-2. SetUp writes that list before making the server, and TearDown drops the server
 * before the fixture resets shared state. The tests cover which actions the service reports as
 * supported, and the placeholder controller it presents over the root for each system version.
 * They also cover the token and profile answers, one sign-in serving two queued requests, and the
 * errors for a cancel, a logout with no user and an empty host setting.
 */
#include "social/QuorGoogleSignInService.h"

#include <gtest/gtest.h>

#include "signin_fixture.h"

namespace {

class SecondService : public SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        WriteGoogleList();
        server = std::make_unique<testsupport::FakeSocialServer>();
        server->route(2);
        server->set_token("T-two");
    }
    void TearDown() override {
        // The server is released before the fixture's TearDown, the reverse of SetUp's order.
        server.reset();
        SignInTest::TearDown();
    }
    std::unique_ptr<testsupport::FakeSocialServer> server;
};

TEST_F(SecondService, SupportedActions) {
    // Actions 1, 5 and 7 are reported unsupported here, yet
    // TheHandlersThePagesReachAnswerTheHeader shows the manager still answers them.
    for (int64_t action : {1, 5, 6, 7, 8, 14, 16, 0}) EXPECT_FALSE(QuorGoogleSignInService::isSupportAction(action)) << action;
    for (int64_t action : {2, 3, 4, 15}) EXPECT_TRUE(QuorGoogleSignInService::isSupportAction(action)) << action;
    EXPECT_TRUE(QuorGoogleSignInService::isSupportService());
}

TEST_F(SecondService, ThePlaceholderStyleFollowsTheSystemVersion) {
    // kWait holds authorization open, so the placeholder and the web view stay up to be inspected.
    server->set_authorize(testsupport::FakeSocialServer::Authorize::kWait);
    const struct {
        const char* version;
        int style;
    } cases[] = {{"7.1", 0}, {"8.0", 5}, {"10.1", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Each case dismisses what the last one presented and drops the shared instance, so the
        // placeholder is rebuilt under the new system version.
        root->dismiss(false, nullptr);
        QuorGoogleSignInService::resetSharedInstance();
        host::device_profile_mut().system_version = c.version;
        auto token = Run(2, 2);
        auto placeholder = QuorGoogleSignInService::sharedInstance()->fakeViewController();
        ASSERT_NE(placeholder, nullptr);
        // "7.1" gives 0 while "8.0" and "10.1" give 5, so the version must compare as numbers:
        // compared as text, "10.1" sorts before "8.0" and would get 0.
        EXPECT_EQ(placeholder->modalPresentationStyle, c.style);
        EXPECT_EQ(placeholder->view()->background_color->alpha, 0);
        // The sign-in screen shows over the placeholder.
        EXPECT_EQ(root->presented(), placeholder.get());
        ASSERT_NE(placeholder->presented(), nullptr);
        // The URL is read only once the web view exists and has finished loading.
        ASSERT_TRUE(Pump([] { return Web() != nullptr && !Web()->loading(); }));
        EXPECT_NE(Web()->url().find("client_id=cid-2"), std::string::npos);
        // The space between the scopes is percent-encoded as %20.
        EXPECT_NE(Web()->url().find("scope=profile%20email"), std::string::npos);
    }
}

TEST_F(SecondService, SignInGivesTokenAndProfile) {
    server->set_user("{\"id\":\"g1\",\"email\":\"a@example.com\",\"name\":\"Ana\",\"picture\":\"https://img.test/a\"}");
    auto token = Run(2, 2);
    ASSERT_TRUE(Done(token));
    EXPECT_EQ(token->result, "{\"service\":\"googleplus\",\"token\":\"T-two\",\"type\":\"social/request_user_token\"}");
    // Once the token answer arrives, no sign-in screen remains on the root.
    EXPECT_EQ(root->presented(), nullptr);
    auto me = Run(2, 4);
    ASSERT_TRUE(Done(me));
    // The picture gains "?sz=300", the id becomes uid and the name becomes username.
    EXPECT_EQ(me->result,
              "{\"email\":\"a@example.com\",\"picture\":\"https://img.test/a?sz=300\",\"service\":\"googleplus\","
              "\"token\":\"T-two\",\"type\":\"social/request_user_profile\",\"uid\":\"g1\",\"username\":\"Ana\"}");
    EXPECT_EQ(server->requests("/userinfo")[0].header("Authorization"), "Bearer T-two");
    // The captured log must never contain the token.
    EXPECT_EQ(log.find("T-two"), std::string::npos);
}

TEST_F(SecondService, AProfileWithoutAPictureHasNoPictureEntry) {
    server->set_user("{\"id\":\"g1\",\"name\":\"Ana\"}");
    auto me = Run(2, 4);
    ASSERT_TRUE(Done(me));
    // field() returns compact JSON, so the missing picture reads as "" while email, present but
    // empty, reads as two quote characters.
    EXPECT_EQ(me->field("picture"), "");
    EXPECT_EQ(me->field("email"), "\"\"");
}

TEST_F(SecondService, TheHandlersThePagesReachAnswerTheHeader) {
    auto token = Run(2, 2);
    ASSERT_TRUE(Done(token));
    auto friends = Run(2, 5);
    auto activity = Run(2, 7);
    auto authorised = Run(2, 1);
    ASSERT_TRUE(Done(friends) && Done(activity) && Done(authorised));
    EXPECT_EQ(friends->result, "{\"service\":\"googleplus\",\"type\":\"social/request_friends\"}");
    EXPECT_FALSE(friends->hasError);
    EXPECT_EQ(activity->result, "{\"service\":\"googleplus\",\"type\":\"social/share_app_activity\"}");
    EXPECT_EQ(authorised->field("is_authorized"), "true");
}

TEST_F(SecondService, TwoRequestsDuringOneSignInEachGetTheirOwnAnswer) {
    server->set_authorize(testsupport::FakeSocialServer::Authorize::kWait);
    auto token = Run(2, 2);
    auto me = Run(2, 4);
    // Waits for the server's approve link, then navigates the web view to it to finish the
    // sign-in.
    ASSERT_TRUE(Pump([&] { return Web() != nullptr && !server->approve_link().empty(); }));
    Web()->navigate(server->approve_link());
    ASSERT_TRUE(Done(token));
    ASSERT_TRUE(Done(me));
    // Extra loop turns let any second callback arrive, so count 1 proves each request answered
    // once.
    Turns();
    EXPECT_EQ(token->count, 1);
    EXPECT_EQ(me->count, 1);
    EXPECT_EQ(token->field("type"), "\"social/request_user_token\"");
    EXPECT_EQ(token->field("token"), "\"T-two\"");
    EXPECT_EQ(me->field("type"), "\"social/request_user_profile\"");
    // "42" is the server's user when set_user is not called.
    EXPECT_EQ(me->field("uid"), "\"42\"");
    // One sign-in served both.
    EXPECT_EQ(server->requests("/oauth/token").size(), 1u);
}

TEST_F(SecondService, ACancelledSignInIsAnAuthenticationFailure) {
    server->set_authorize(testsupport::FakeSocialServer::Authorize::kCancel);
    auto token = Run(2, 2);
    ASSERT_TRUE(Done(token));
    EXPECT_EQ(token->result, "{\"service\":\"googleplus\",\"type\":\"social/request_user_token\"}");
    // A cancel answers 2002 with reason AuthenticationFailed and no token in the result.
    EXPECT_EQ(token->error.code, 2002);
    EXPECT_EQ(token->reason(), "AuthenticationFailed");
    // The domain is the client error's description.
    EXPECT_EQ(token->error.domain, "the user cancelled the sign-in");
    EXPECT_EQ(root->presented(), nullptr);
    // The placeholder is released after the failure.
    EXPECT_EQ(QuorGoogleSignInService::sharedInstance()->fakeViewController(), nullptr);
}

TEST_F(SecondService, LogoutWithAndWithoutAUser) {
    auto before = Run(2, 3);
    ASSERT_TRUE(Done(before));
    // Logging out before any sign-in answers 2003 with reason NotAuthorized.
    EXPECT_EQ(before->error.code, 2003);
    EXPECT_EQ(before->reason(), "NotAuthorized");
    auto token = Run(2, 2);
    ASSERT_TRUE(Done(token));
    auto out = Run(2, 3);
    ASSERT_TRUE(Done(out));
    EXPECT_EQ(out->result, "{\"result\":1,\"service\":\"googleplus\",\"type\":\"social/logout\"}");
    auto none = Run(2, 2);
    // Signed out: the token asks for a new sign-in.
    ASSERT_TRUE(Done(none));
    // The token request after logout ran a second token exchange.
    EXPECT_EQ(server->requests("/oauth/token").size(), 2u);
}

TEST_F(SecondService, WithoutAServerNothingLeavesTheMachine) {
    // With the host setting empty, the request fails with 2002 and the server sees no requests.
    host::settings_set(host::kSettingSocial2Host, "");
    auto token = Run(2, 2);
    ASSERT_TRUE(Done(token));
    EXPECT_EQ(token->error.code, 2002);
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(root->presented(), nullptr);
}

}  // namespace
