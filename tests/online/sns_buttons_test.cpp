/*
 * Tests the module that draws and handles the social-network buttons, on a scripted back end
 * installed with RZ_snsSetBackend. Each back-end entry records its call in g_script and answers
 * with a value the test chose. The initialize entry keeps the platform callback, so tests can
 * raise platform events directly. The fixture reads shell sleep and wake events from gAppSleepInfo
 * against a marker value. The tests cover creation with keys from the settings, inclusive hit
 * tests, button presses, the state changes each platform event causes, the like flag file kept
 * across restarts, orientation codes, and a flag file that a crash at any point leaves missing or
 * whole.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/i_file.h"
#include "host/host_alert.h"
#include "host/host_paths.h"
#include "host/host_settings.h"
#include "engine/main.h"
#include "host/host_trace.h"
#include "online/sns_buttons.h"
#include "platform/RZ_helper.h"
#include "shell/w_Extend.h"
#include "support/applet_fixture.h"
#include "support/crash_point.h"

namespace {

// A scripted social-network back end: answers from the test, calls recorded.
struct Script {
    // Values the scripted back end hands back from initialize, isConnected, login and like.
    int32_t initialize = 0;
    int32_t connected = 0;  // what isConnected answers (1 connected)
    int32_t login = 0;
    int32_t like = 0;
    // Captured at initialize so a test can later raise platform events itself.
    RZ_SnsCallback callback = nullptr;
    std::string key, secret, title, link;
    std::vector<std::string> calls;
    std::vector<int32_t> orientation;  // the code in each property block handed over
};
// A global because the back-end entries are captureless lambdas. The fixture points it at its
// script in SetUp and clears it in TearDown.
Script* g_script = nullptr;

// Entries in order: initialize, uninitialize, login, isConnected, logout, property, like.
const RZ_SnsBackend kScripted = {
    [](int32_t, RZ_SnsCallback cb, const char* key, const char* secret) {
        g_script->callback = cb;
        g_script->key = key;
        g_script->secret = secret;
        g_script->calls.push_back("initialize");
        return g_script->initialize;
    },
    [](int32_t) { g_script->calls.push_back("uninitialize"); },
    [](int32_t) {
        g_script->calls.push_back("login");
        return g_script->login;
    },
    [](int32_t) { return g_script->connected; },
    [](int32_t) { g_script->calls.push_back("logout"); },
    [](int32_t service, int32_t kind, void* value) {
        int32_t code;
        // The orientation code sits 4 bytes into the property block. It is copied out with memcpy
        // rather than read through a cast pointer.
        std::memcpy(&code, static_cast<uint8_t*>(value) + 4, sizeof code);
        g_script->calls.push_back("property " + std::to_string(service) + " " + std::to_string(kind));
        g_script->orientation.push_back(code);
    },
    [](int32_t service, const char* title, const char* link) {
        g_script->calls.push_back("like " + std::to_string(service));
        g_script->title = title;
        g_script->link = link;
        return g_script->like;
    },
};

class SnsButtons : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        g_script = &script;
        // The module is reset only after g_script is set. The trace taken so far is discarded, and
        // the sleep flag is set to the marker.
        NRV_SNSReset();
        host::trace_take();
        gAppSleepInfo = kNoEvent;
    }
    void TearDown() override {
        // The module is destroyed while the scripted back end is still installed, then the back
        // end is removed and the module reset again.
        NRV_SNSDestroy();
        RZ_snsSetBackend(nullptr);
        g_script = nullptr;
        NRV_SNSReset();
        AppletTest::TearDown();
    }
    // The shell event raised since the last look, read off the loop's sleep flag: sleep (1) sets
    // it, wake (2) clears it; a flag left at the mark means none. Each action raises one at most.
    static constexpr int32_t kNoEvent = 7;
    static std::vector<long> Events() {
        const int32_t flag = gAppSleepInfo;
        gAppSleepInfo = kNoEvent;
        if (flag == kNoEvent) return {};
        // Any value other than 1 counts as wake.
        return {flag == 1 ? 1L : 2L};
    }
    // Starts on the scripted back end, which loads the sheet.
    void StartScripted() {
        RZ_snsSetBackend(&kScripted);
        NRV_SNSCreate();
        // A non-null sheet shows the scripted back end loaded the button images. Calls and trace
        // from creation are cleared, so tests see only their own.
        ASSERT_NE(pSNSImage, nullptr);
        script.calls.clear();
        host::trace_take();
        gAppSleepInfo = kNoEvent;
    }
    static std::string LikeFile() { return host::app_paths().documents + "/fblink.Info"; }
    Script script;
};

TEST_F(SnsButtons, TheStubPlatformDrawsNothingAndTakesNoTouch) {
    // With no back end installed the stub platform is used: StartON reports 1 and no sheet loads.
    NRV_SNSCreate();
    EXPECT_EQ(NRV_SNSStartON(), 1);
    EXPECT_EQ(pSNSImage, nullptr);
    NRV_SNSStart();
    NRV_SNSSetButton(2, 0, 320 - 80);
    // The like button's whole area at the lower left reaches whatever lies below.
    for (auto [x, y] : {std::pair{0, 240}, {24, 280}, {48, 319}}) EXPECT_EQ(NRV_SNSTouchEvent(x, y), 0);
    EXPECT_TRUE(Events().empty());
    NRV_SNSDrawButton();  // returns at once without a sheet
    NRV_SNSDestroy();
}

TEST_F(SnsButtons, CreationHandsTheKeyAndSecretOfTheSettings) {
    RZ_snsSetBackend(&kScripted);
    NRV_SNSCreate();
    EXPECT_EQ(script.key, "c4e1a09b7d3f52e68a0d19b4f7c2e351");
    EXPECT_EQ(script.secret, "7b22bc3a4163290161665c6b8d7b40fb");
    EXPECT_EQ(sns_state, 1);
    EXPECT_EQ(NRV_SNSStartON(), 0);
    // Creation leaves every entry's position and show flag summing to -2.
    for (const SNSDATA& d : gSNSData) EXPECT_EQ(d.nX + d.nY + d.nShow, -2);
    // Orientation code 2 in both property blocks.
    EXPECT_EQ(script.orientation, (std::vector<int32_t>{2, 2}));
    ASSERT_TRUE(host::settings_set(host::kSettingSnsAppKey, "k2"));
    ASSERT_TRUE(host::settings_set(host::kSettingSnsAppSecret, "s2"));
    NRV_SNSCreate();
    EXPECT_EQ(script.key, "k2");
    EXPECT_EQ(script.secret, "s2");
    // A refused start leaves the module as it was.
    script.initialize = -16;
    sns_state = 7;
    NRV_SNSCreate();
    EXPECT_EQ(sns_state, 7);
}

TEST_F(SnsButtons, TouchesOnTheEdgesCount) {
    StartScripted();
    NRV_SNSStart();
    NRV_SNSSetButton(0, 100, 100);  // 35 x 35
    NRV_SNSSetButton(2, 0, 240);    // 48 x 79
    const struct {
        int32_t x, y;
        int32_t hit;
        int32_t state;  // after the press
    } cases[] = {{100, 100, 1, 4}, {135, 135, 1, 4}, {136, 120, 0, 1}, {99, 120, 0, 1},
                 {0, 240, 1, 12}, {48, 319, 1, 12}, {49, 300, 0, 1}, {10, 320, 0, 1}, {10, 239, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Every touch starts from state 1, so the state after a hit shows which button took it.
        sns_state = 1;
        EXPECT_EQ(NRV_SNSTouchEvent(c.x, c.y), c.hit);
        EXPECT_EQ(sns_state, c.state);
    }
    // Hidden buttons, or all buttons hidden, take nothing.
    NRV_SNSSetStateButton(0, 0);
    EXPECT_EQ(NRV_SNSTouchEvent(110, 110), 0);
    NRV_SNSEnd();
    EXPECT_EQ(NRV_SNSTouchEvent(10, 250), 0);
}

TEST_F(SnsButtons, PressesStartTheirExchange) {
    StartScripted();
    // The like link is built from this redirect server.
    ASSERT_TRUE(host::settings_set(host::kSettingRedirectServer, "http://bridge.test"));
    // Buttons 0 and 1 only set their states.
    NRV_SNSButtonPush(0);
    EXPECT_EQ(sns_state, 4);
    NRV_SNSButtonPush(1);
    EXPECT_EQ(sns_state, 15);
    EXPECT_TRUE(Events().empty());
    const struct {
        const char* what;
        int32_t connected, login, like;
        std::vector<std::string> calls;
        long event;
    } cases[] = {
        {"login starts", 0, 0, 0, {"property 0 2", "property 1 2", "login"}, 1},
        {"login refused", 0, -16, 0, {"property 0 2", "property 1 2", "login"}, 2},
        {"connected: the fan page", 1, 0, 0, {"property 0 2", "property 1 2", "like 0"}, 1},
        {"fan page refused", 1, 0, -16, {"property 0 2", "property 1 2", "like 0"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        script.connected = c.connected;
        script.login = c.login;
        script.like = c.like;
        script.calls.clear();
        // Button 2 always sets state 12 and hands over both property blocks. It then logs in when
        // not connected and opens the like when connected. Success raises sleep (1); a refusal
        // raises wake (2).
        NRV_SNSButtonPush(2);
        EXPECT_EQ(sns_state, 12);
        EXPECT_EQ(script.calls, c.calls);
        EXPECT_EQ(Events(), std::vector<long>{c.event});
    }
    // The like link is the redirect server with the fixed redirect path and query appended.
    EXPECT_EQ(script.link, "http://bridge.test/redirect/r.nrv?g=403");
    EXPECT_FALSE(script.title.empty());
}

TEST_F(SnsButtons, PlatformEvents) {
    StartScripted();
    const struct {
        int32_t before, event, after;
        std::vector<long> events;
        std::vector<std::string> calls;
    } cases[] = {
        {5, -3, 1, {2}, {}},  {5, -1, 1, {2}, {}},   {5, 2, 1, {2}, {}},    {5, 10, 1, {2}, {}},
        {3, 0, 4, {}, {}},    {12, 0, 11, {1}, {"property 0 2", "property 1 2", "like 0"}},
        {7, 0, 1, {2}, {}},   {10, 3, 10, {2}, {"logout"}},                 {7, 3, 7, {}, {}},
        {14, 5, 15, {}, {}},  {2, 5, 1, {2}, {}},    {5, 4, 5, {}, {}},     {5, 99, 5, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " event " + std::to_string(c.event));
        sns_state = c.before;
        script.calls.clear();
        // Each case sets a state, raises one platform event through the kept callback, and checks
        // the state, shell event and back-end calls that follow.
        script.callback(c.event, 0, 0);
        EXPECT_EQ(sns_state, c.after);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(script.calls, c.calls);
    }
    // None of these events saved the like flag.
    EXPECT_EQ(NRV_SNSFacebookLike_Check(), 0);  // none of these was a like
}

TEST_F(SnsButtons, ALikeIsRememberedAcrossRestarts) {
    const struct {
        int32_t event;
        const char* titleKey;
    } cases[] = {{15, "Title_LikeSuccess"}, {16, "Title_LikeAlready"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // Each case starts with no flag file and no alerts, so Check reads 0 before the event.
        FILE_Remove("fblink.Info");
        host::alerts_reset();
        StartScripted();
        NRV_SNSSetButton(2, 0, 240);
        EXPECT_EQ(NRV_SNSFacebookLike_Check(), 0);
        script.callback(c.event, 0, 0);
        EXPECT_EQ(sns_state, 1);
        EXPECT_EQ(NRV_SNSGetStateButton(2), 0);
        EXPECT_EQ(script.calls, std::vector<std::string>{"logout"});
        EXPECT_EQ(Events(), std::vector<long>{2});
        ASSERT_EQ(host::alerts_shown().size(), 1u);
        const host::Alert& alert = host::alerts_shown()[0];
        EXPECT_EQ(alert.title, GetStringFromPlist("SNS", c.titleKey, static_cast<int32_t>(Extend_GetConfigLanguage())));
        EXPECT_FALSE(alert.title.empty());
        EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
        // A like saves the flag file as the single byte 1.
        EXPECT_EQ(testsupport::ReadWholeFile(LikeFile()), std::string(1, '\x01'));
        // Another start finds it.
        NRV_SNSDestroy();
        NRV_SNSReset();
        RZ_snsSetBackend(nullptr);
        NRV_SNSCreate();
        EXPECT_EQ(NRV_SNSFacebookLike_Check(), 1);
    }
}

TEST_F(SnsButtons, OrientationCodes) {
    StartScripted();
    // Orientations 0 to 3 map to codes 0, 2, 1 and 3, and both property blocks receive the same
    // code.
    const int32_t codes[4] = {0, 2, 1, 3};
    for (int32_t o = 0; o < 4; ++o) {
        script.orientation.clear();
        MakeSNSOrientation(o);
        EXPECT_EQ(script.orientation, (std::vector<int32_t>{codes[o], codes[o]})) << o;
    }
}

TEST_F(SnsButtons, TheLikeFlagFileIsReplacedWhole) {
    const std::string path = LikeFile();
    // Each run removes the file, saves the flag and stops at one crash point, then checks what is
    // on disk.
    const int kills = testsupport::KillAtEveryPoint([] { FILE_Remove("fblink.Info"); },
                                                    [] { NRV_SNSFacebookLike_Save(); },
                                                    [&](const std::string& label) {
                                                        SCOPED_TRACE(label);
                                                        const std::string now = testsupport::ReadWholeFile(path);
                                                        // Missing, or the whole flag: never an empty file.
                                                        EXPECT_TRUE(NRV_SNSFacebookLike_Check() == 0 ||
                                                                    now == std::string(1, '\x01'));
                                                    });
    // At least one crash point must have been reached, or the checks above never ran.
    EXPECT_GT(kills, 0);
}

}  // namespace
