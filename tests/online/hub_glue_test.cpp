// The hub glue through the real hub stack against the fake hub: the automatic login, the login
// result and the identity it leaves, "user/me", the logout, the first-login file and its crash
// safety, the refused calls, and the log kept free of the identity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_file.h"
#include "host/host_http.h"
#include "host/host_paths.h"
#include "hub_glue_fixture.h"
#include "purchase/StoreObserver.h"
#include "support/crash_point.h"

namespace {

using testsupport::HubReply;

std::vector<uint8_t> FirstLoginFile() { return testsupport::ReadDocument("hublogin"); }

// The automatic login: only the JSON value true opens the login page, and then the flag drops
// until that page logs in; an error is logged with the request's type.
TEST_F(HubGlueTest, TheAutomaticLoginOpensTheLoginPageOnlyForARegisteredDevice) {
    struct Case {
        const char* what;
        const char* reply;
        bool page;
    };
    const Case cases[] = {
        {"registered", R"({"error_code":0,"is_registered":true})", true},
        {"not registered", R"({"error_code":0,"is_registered":false})", false},
        {"true as a text", R"({"error_code":0,"is_registered":"true"})", false},
        {"missing", R"({"error_code":0})", false},
        {"an error", R"({"error_code":3001,"error_msg":"unknown device","is_registered":true})", false},
    };
    ASSERT_EQ(NRV_HubInit(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->set_registered_reply(c.reply);
        HubGlue_SetAuthUser(1);
        log.clear();
        NRV_HubAutoLogin();
        ASSERT_TRUE(PumpFor("hubCallbackRegisteredDevice: json"));
        EXPECT_EQ(ShownPage(), c.page ? "auth" : "");
        if (c.page) {
            // The page stays open once it has loaded.
            ASSERT_TRUE(Pump([&] { return hub->requests("auth").size() == 1; }));
            Pump([] { return false; }, 0.1);
            EXPECT_EQ(ShownPage(), "auth");
        }
        EXPECT_EQ(isAuthUser(), c.page ? 0 : 1);
        const bool error = std::string(c.what) == "an error";
        EXPECT_EQ(log.find("Hub Message - type:device/registered, error:3001") != std::string::npos, error);
        ClosePage();
    }
    EXPECT_EQ(hub->requests("device/registered").size(), std::size(cases));
}

// The login result: only a result with error 0 and the whole identity logs in; everything else
// leaves the flag, the stored identity (here an earlier account's) and "hublogin" as they were.
TEST_F(HubGlueTest, OnlyACompleteLoginResultLogsIn) {
    struct Case {
        const char* what;
        const char* result;
        bool logsIn;
    };
    const Case cases[] = {
        {"complete", kLogin, true},
        {"closed", R"({"error_code":2001,"type":"auth","error_msg":"closed"})", false},
        {"another code", R"({"error_code":2000,"type":"auth","uid":"U-4711","did":"D-0815","sessionkey":"S-1"})", false},
        {"no uid", R"({"error_code":0,"type":"auth","did":"D-0815","sessionkey":"S-1"})", false},
        {"no did", R"({"error_code":0,"type":"auth","uid":"U-4711","sessionkey":"S-1"})", false},
        {"no session key", R"({"error_code":0,"type":"auth","uid":"U-4711","did":"D-0815"})", false},
        {"an empty uid", R"({"error_code":0,"type":"auth","uid":"","did":"D-0815","sessionkey":"S-1"})", false},
        {"a number for the uid", R"({"error_code":0,"type":"auth","uid":4711,"did":"D-0815","sessionkey":"S-1"})", false},
        {"closed with arguments", R"({"error_code":0,"type":"auth","redirect_uri":"home"})", false},
        {"not an object", R"(["U-4711"])", false},
    };
    ASSERT_EQ(NRV_HubInit(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HubGlue_SetAuthUser(0);
        FILE_Remove("hublogin");
        ASSERT_EQ(RZ_hlpSetAppProperty("uniqueUserId", "earlier-account"), 0);
        ASSERT_EQ(RZ_hlpSetAppProperty("uniqueDeviceId", "earlier-device"), 0);
        ASSERT_EQ(RZ_hlpSetAppProperty("sessionKey", "earlier-session"), 0);
        const size_t asked = hub->requests("user/me").size();
        StoreObserver::reset();
        log.clear();
        hubCallbackAuth(c.result, nullptr);
        EXPECT_EQ(isAuthUser(), c.logsIn ? 1 : 0);
        EXPECT_EQ(Property("uniqueUserId"), c.logsIn ? "U-4711" : "earlier-account");
        EXPECT_EQ(Property("uniqueDeviceId"), c.logsIn ? "D-0815" : "earlier-device");
        EXPECT_EQ(Property("sessionKey"), c.logsIn ? "S-secret-42" : "earlier-session");
        EXPECT_EQ(StoreObserver::shared() != nullptr, c.logsIn) << "a login restarts the purchase module";
        EXPECT_EQ(FirstLoginFile(), c.logsIn ? std::vector<uint8_t>({1, 0, 0, 0}) : std::vector<uint8_t>());
        if (c.logsIn) {
            ASSERT_TRUE(Pump([&] { return hub->requests("user/me").size() > asked; }));
        } else {
            Pump([] { return false; }, 0.05);
            EXPECT_EQ(hub->requests("user/me").size(), asked);
        }
        const bool incomplete = std::string(c.what).rfind("no ", 0) == 0 || std::string(c.what).find("uid") != std::string::npos ||
                                std::string(c.what) == "closed with arguments";
        EXPECT_EQ(log.find("without a complete identity") != std::string::npos, incomplete);
        // Neither the identity nor the earlier account reaches the log.
        for (const char* secret : {"U-4711", "D-0815", "S-secret-42", "S-1", "earlier-account"})
            EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

// A login asks "user/me" and stores its id as "userHubID"; the log shows it masked.
TEST_F(HubGlueTest, UserMeStoresTheHubId) {
    game->set_user_id("hub-31337");
    LogIn();
    EXPECT_EQ(Property("userHubID"), "hub-31337");
    ASSERT_TRUE(PumpFor("User ID :::: "));
    EXPECT_NE(log.find("User ID :::: *********"), std::string::npos);
    EXPECT_EQ(log.find("31337"), std::string::npos);
    // The request went with the login's session: one per login.
    EXPECT_EQ(hub->requests("user/me").size(), 1u);
}

// The logout page opens from the settings screen's Yes; its success removes all four properties
// (also when "user/me" never answered), drops the flag and says so. A failed logout changes
// nothing.
TEST_F(HubGlueTest, ALogoutRemovesTheIdentityEvenWithoutTheHubId) {
    hub->on("user/me", [](const testsupport::HubExchange&) { return HubReply::stalled(); });
    ASSERT_EQ(NRV_HubInit(), 1);
    hubCallbackAuth(kLogin, nullptr);
    ASSERT_EQ(isAuthUser(), 1);
    ASSERT_EQ(RZ_hlpSetAppProperty("userHubID", "left-from-before"), 0);
    onHubLogout(0);
    EXPECT_EQ(ShownPage(), "auth/logout_proc");
    ClosePage();

    hubCallbackLogout(R"({"error_code":2000,"type":"logout","error_msg":"timed out"})", nullptr);
    EXPECT_EQ(isAuthUser(), 1);
    EXPECT_EQ(Property("uniqueUserId"), "U-4711");
    EXPECT_NE(log.find("Hub Message - type:logout, error:2000"), std::string::npos);
    EXPECT_FALSE(POPUPMSG_bOn & 1);

    hubCallbackLogout(R"({"error_code":0,"type":"logout"})", nullptr);
    EXPECT_EQ(isAuthUser(), 0);
    for (const char* key : {"uniqueUserId", "uniqueDeviceId", "sessionKey", "userHubID"})
        EXPECT_EQ(Property(key), std::nullopt) << key;
    EXPECT_EQ(BoxText(), Config("OK_LOGOUT"));
    EXPECT_EQ(POPUPMSG_nType, POPUPMSG_TYPE_OK);
    EXPECT_EQ(log.find("Failed to remove"), std::string::npos);
}

// The fake's logout page ends in the logout command.
TEST_F(HubGlueTest, TheFakeLogoutPageEndsInTheLogoutCommand) {
    ASSERT_EQ(NRV_HubInit(), 1);
    host::HttpRequest request;
    request.url = "http://hub.hub.test/auth/logout_proc";
    const host::HttpResponse got = host::http_exchange(request);
    EXPECT_EQ(got.status, 200);
    EXPECT_NE(got.body.find("nrvhub://logout?result=ok"), std::string::npos);
}

// "hublogin" is written at the first login only: 01 00 00 00; a later login leaves the file as it
// stands (byte 0 already 1).
TEST_F(HubGlueTest, TheFirstLoginIsWrittenOnce) {
    EXPECT_EQ(NRV_HubLoadFirstLogin(), 0u);
    LogIn();
    EXPECT_EQ(FirstLoginFile(), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(NRV_HubLoadFirstLogin(), 1u);
    EXPECT_EQ(GetHubFirstLoginState(), 1u);
    testsupport::WriteDocument("hublogin", {1, 0xAA, 0xBB, 0xCC});
    hubCallbackAuth(kLogin, nullptr);
    EXPECT_EQ(FirstLoginFile(), (std::vector<uint8_t>{1, 0xAA, 0xBB, 0xCC}));
}

// A crash while "hublogin" is written leaves no file or the whole new one, never a part.
TEST_F(HubGlueTest, ACrashWhileWritingTheFirstLoginLeavesTheOldOrTheNewFile) {
    const int points = testsupport::KillAtEveryPoint([] { FILE_Remove("hublogin"); }, [] { NRV_HubSaveFirstLogin(1); },
                                                     [](const std::string& label) {
                                                         const std::vector<uint8_t> file = FirstLoginFile();
                                                         EXPECT_TRUE(file.empty() || file == std::vector<uint8_t>({1, 0, 0, 0}))
                                                             << label;
                                                     });
    EXPECT_GT(points, 0);
}

// Calls the hub refuses (here it was never initialised) are logged with their labels and change
// nothing.
TEST_F(HubGlueTest, RefusedCallsAreLoggedWithTheirLabels) {
    struct Case {
        const char* label;
        void (*call)();
    };
    const Case cases[] = {
        {"hub request 'Registered Device?'", [] { NRV_HubAutoLogin(); }},
        {"hub auth", [] { NRV_HubMain(); }},
        {"show dialog", [] {
             HubGlue_SetAuthUser(1);
             NRV_HubMain();
             HubGlue_SetAuthUser(0);
         }},
        {"show dialog", [] { onHubMoreGames(); }},
        {"hub logout", [] { onHubLogout(0); }},
        {"hub request 'user Info'", [] {
             hubCallbackAuth(kLogin, nullptr);
             HubGlue_SetAuthUser(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        c.call();
        EXPECT_NE(log.find(std::string("\nHub Message - type:") + c.label + ", error:-16"), std::string::npos);
    }
    EXPECT_TRUE(hub->requests().empty());
}

// A hub that refuses the initialisation (no resource bundle) gives 0, and the automatic login is
// still attempted (and refused in turn).
TEST_F(HubGlueTest, ARefusedInitialisationStillTriesTheAutomaticLogin) {
    testsupport::TempDir bare;
    bare.write("bundle/Info.plist", "");
    ASSERT_TRUE(host::paths_init(bare.path() + "/home", bare.path() + "/bundle"));
    EXPECT_EQ(NRV_HubInit(), 0);
    NRV_HubAutoLogin();
    EXPECT_NE(log.find("type:hub request 'Registered Device?', error:-16"), std::string::npos);
}

// With the default settings no hub domain is named: the automatic login's request ends as a
// failure on this machine and the fake hub hears nothing.
TEST_F(HubGlueTest, WithDefaultSettingsNoRequestLeavesTheMachine) {
    host::settings_reset();
    QuorSocialURLConfiguration::resetSharedInstance();
    ASSERT_EQ(NRV_HubInit(), 1);
    NRV_HubAutoLogin();
    ASSERT_TRUE(PumpFor("hubCallbackRegisteredDevice: json"));
    EXPECT_NE(log.find("type:device/registered, error:2000"), std::string::npos);
    EXPECT_TRUE(hub->requests().empty());
    EXPECT_EQ(isAuthUser(), 0);
}

// With no hub named in the settings, the login page (HUB and REGISTER of a player not logged in)
// and the hub's home page end at once: the player is told that the hub could not be reached, and
// the next page may open. A page the player closed is told nothing.
TEST_F(HubGlueTest, AHubOutOfReachIsToldAndTheNextPageMayOpen) {
    host::settings_reset();
    QuorSocialURLConfiguration::resetSharedInstance();
    ASSERT_EQ(NRV_HubInit(), 1);
    for (const int32_t loggedIn : {0, 0, 1, 1}) {
        SCOPED_TRACE(loggedIn != 0 ? "the home page" : "the login page");
        HubGlue_SetAuthUser(loggedIn);
        POPUPMSG_Free();
        log.clear();
        NRV_HubMain();
        ASSERT_TRUE(PumpForBox());
        EXPECT_EQ(BoxText(), Config("HUB_UNREACHABLE"));
        EXPECT_EQ(log.find("error:-8"), std::string::npos) << "a page left open refused the next";
    }
    EXPECT_TRUE(hub->requests().empty());

    POPUPMSG_Free();
    hubCallbackAuth(R"({"error_code":2001,"type":"auth","error_msg":"closed"})", nullptr);
    hubCallbackDialog(R"({"error_code":2001,"type":"home","error_msg":"closed"})", nullptr);
    hubCallbackDialog(R"({"error_code":0,"type":"home"})", nullptr);
    EXPECT_EQ(BoxText(), "");
}

// The log's view of a result: the identity masked, the save image as its length.
TEST_F(HubGlueTest, TheLogTextHidesTheIdentityAndTheImage) {
    EXPECT_EQ(HubGlue_LogText(R"({"uid":"U-1","did":"D-22","sessionkey":"S-333","id":"H4","type":"auth","error_code":0})"),
              R"({"uid": "***", "did": "****", "sessionkey": "*****", "id": "**", "type": "auth", "error_code": 0})");
    EXPECT_EQ(HubGlue_LogText(R"({"error_code":0,"data":"QUJDRA=="})"), R"({"error_code": 0, "data": "<8 characters>"})");
    EXPECT_EQ(HubGlue_LogText(R"({"users":[{"id":"H-9","name":"Ann"}]})"), R"({"users": [{"id": "***", "name": "Ann"}]})");
    EXPECT_EQ(HubGlue_LogText("uid=U-1"), "<7 bytes, not a JSON object>");
    EXPECT_EQ(HubGlue_LogText(R"(["U-1"])"), "<7 bytes, not a JSON object>");
}

}  // namespace
