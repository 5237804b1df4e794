/*
 * Exercises the app delegate's glue to the engine: the language and screen size it prepares, the
 * sleep flag that resignation and activation move, background tasks, the no-network alert, the
 * notice reply parser, URL opening, termination and the music hooks. Each test reads process-wide
 * globals such as gAppSleepInfo, g_szLanguage and g_Notice. The fixture therefore clears the
 * engine, the device profile, the delegate, the store observer and the login state before every
 * test, and clears the delegate, the profile and the engine again afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/main.h"
#include "host/host_device.h"
#include "host/host_login_client.h"
#include "host/host_runloop.h"
#include "host/host_textinput.h"
#include "hub/QuorSocial.h"
#include "online/hub_glue.h"
#include "purchase/StoreObserver.h"
#include "shell/MyEAGLView.h"
#include "shell/velmargl2AppDelegate.h"
#include "support/engine_reset.h"

namespace {

class Delegate : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        host::device_profile_reset();
        AppDelegate_Reset();
        StoreObserver::reset();
        host::login_reset();
    }
    void TearDown() override {
        AppDelegate_Reset();
        host::device_profile_reset();
        testsupport::ResetEngine();
    }
};

// A region after the hyphen is dropped (en-GB gives en, pt-BR gives pt). Script subtags such as
// Hans and Hant, the numeric region 419 and a bare three-letter code come back whole.
TEST_F(Delegate, LanguageKeepsItsScriptAndDropsItsRegion) {
    struct {
        const char* preferred;
        const char* kept;
    } cases[] = {{"en-GB", "en"}, {"pt-BR", "pt"}, {"zh-Hans", "zh-Hans"}, {"zh-Hant", "zh-Hant"},
                 {"fr", "fr"},    {"kor", "kor"},  {"es-419", "es-419"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferred);
        host::device_profile_mut().preferred_language = c.preferred;
        // AppMain_Prepare reads the preference again on each call, so one loop can check every
        // case in turn.
        AppMain_Prepare();
        EXPECT_STREQ(g_szLanguage, c.kept);
    }
    // A 100-byte preference comes back cut to its first 63 characters.
    host::device_profile_mut().preferred_language = std::string(100, 'a');
    AppMain_Prepare();
    EXPECT_EQ(std::string(g_szLanguage).size(), 63u);
}

// The profile describes a portrait screen of 320x568. GetDeviceResolution reports the width as
// given, while AppMain_Prepare stores the longer side (568) as the width and the shorter side
// (320) as the height.
TEST_F(Delegate, PortraitBoundsAreStoredLandscape) {
    host::device_profile_mut().screen_width = 320;
    host::device_profile_mut().screen_height = 568;
    float w = 0, h = 0;
    GetDeviceResolution(&w, &h);
    EXPECT_EQ(w, 320.f);
    AppMain_Prepare();
    EXPECT_EQ(g_fDeviceWidth, 568.f);
    EXPECT_EQ(g_fDeviceHeight, 320.f);
}

// The trace is: an activation with no resignation before it leaves gAppSleepInfo at 0 and makes
// the window key. A resignation sets gAppSleepInfo and suspended() to 1. The next activation
// clears both, even though pauseClet set the flag again in between. A second pauseClet followed by
// an activation with no resignation leaves the flag at 1.
TEST_F(Delegate, ActivationResumesOnlyAfterAResignation) {
    UIApplicationModel app;
    UIWindowModel window;
    MyEAGLView view(nullptr, 480, 320);
    velmargl2AppDelegate delegate(&app, &window, &view);
    delegate.applicationDidBecomeActive();  // no resignation before: no resume
    EXPECT_EQ(gAppSleepInfo, 0);
    EXPECT_TRUE(window.keyWindow);
    delegate.applicationWillResignActive();
    EXPECT_EQ(gAppSleepInfo, 1);
    EXPECT_EQ(delegate.suspended(), 1);
    pauseClet();  // whatever else paused the applet, an activation without a resignation leaves it
    delegate.applicationDidBecomeActive();
    EXPECT_EQ(gAppSleepInfo, 0);
    EXPECT_EQ(delegate.suspended(), 0);
    pauseClet();
    delegate.applicationDidBecomeActive();
    EXPECT_EQ(gAppSleepInfo, 1);
}

// Each activation copies other_audio_playing from the device profile into what Check_MP3Play
// reports, so both 1 and 0 are checked.
TEST_F(Delegate, OtherAudioComesFromTheAudioSession) {
    UIApplicationModel app;
    velmargl2AppDelegate delegate(&app, nullptr, nullptr);
    for (int playing : {1, 0}) {
        host::device_profile_mut().other_audio_playing = playing;
        delegate.applicationDidBecomeActive();
        EXPECT_EQ(Check_MP3Play(), playing);
    }
}

// The loop runs twice to show that a second trip to the background begins a fresh task once the
// first one has ended.
TEST_F(Delegate, EveryBackgroundTaskEndsAtOnce) {
    UIApplicationModel app;
    MyEAGLView view(nullptr, 480, 320);
    velmargl2AppDelegate delegate(&app, nullptr, &view);
    for (int i = 0; i < 2; ++i) {
        delegate.applicationDidEnterBackground();
        EXPECT_NE(delegate.bgTask(), UIApplicationModel::kInvalidBackgroundTask);
        EXPECT_TRUE(view._stateBackGound());
        EXPECT_EQ(app.openBackgroundTasks(), 1u);
        // One run-loop pass runs the task's posted end, so bgTask returns to the invalid value and
        // no task stays open.
        host::run_once(0);
        EXPECT_EQ(delegate.bgTask(), UIApplicationModel::kInvalidBackgroundTask);
        EXPECT_EQ(app.openBackgroundTasks(), 0u);
    }
    // The background does not pause the applet: the resignation before it does.
    EXPECT_EQ(gAppSleepInfo, 0);
    // Time running out ends the task too.
    delegate.applicationDidEnterBackground();
    // This stands in for the system's expiry handler, and it must also reset bgTask.
    app.expireBackgroundTasks();
    EXPECT_EQ(delegate.bgTask(), UIApplicationModel::kInvalidBackgroundTask);
    // Without multitasking nothing happens.
    app.multitaskingSupported = false;
    view.set_stateBackGound(false);
    // With multitasking off, entering the background leaves the view's background flag as it was.
    delegate.applicationDidEnterBackground();
    EXPECT_FALSE(view._stateBackGound());
}

// Dismissing the wifi-off alert, whose type is 0, clears stopAutoRotate. Dismissing with alert
// type 1 keeps the flag at 1 and resets the stored type to 0.
TEST_F(Delegate, DismissingTheNoNetworkAlertResumesAutomaticRotation) {
    velmargl2AppDelegate delegate(nullptr, nullptr, nullptr);
    delegate.applicationWifiOff();
    ASSERT_EQ(delegate.alerts().size(), 1u);
    EXPECT_EQ(delegate.alerts()[0].title, "Connection failed");
    EXPECT_EQ(delegate.alerts()[0].buttons, std::vector<std::string>{"OK"});
    StopAutoRotate();
    delegate.alertViewWillDismiss(0);
    EXPECT_EQ(stopAutoRotate, 0);
    // A review prompt's dismissal leaves the rotation flag as it is.
    StopAutoRotate();
    delegate.setAlertViewType(1);
    delegate.alertViewWillDismiss(1);
    EXPECT_EQ(stopAutoRotate, 1);
    EXPECT_EQ(delegate.alertViewType(), 0);
}

// All cases share one g_Notice and run in order. Only "OK|title|message" sets the flag and the
// text, and fields past the third are ignored. An error code, an empty reply or a missing message
// clears the flag but leaves the title and message from the first case.
TEST_F(Delegate, NoticeReplies) {
    velmargl2AppDelegate delegate(nullptr, nullptr, nullptr);
    struct {
        const char* reply;
        uint8_t flag;
        const char* title;
        const char* message;
    } cases[] = {
        {"OK|Maintenance|Back at noon", 1, "Maintenance", "Back at noon"},
        {"ERR|x|y", 0, "Maintenance", "Back at noon"},
        {"", 0, "Maintenance", "Back at noon"},
        {"OK|only a title", 0, "Maintenance", "Back at noon"},
        {"OK|T|M|extra", 1, "T", "M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        delegate.didHttpNoticeReceiveFinished(c.reply);
        EXPECT_EQ(g_Notice.flag, c.flag);
        EXPECT_EQ(g_Notice.title, c.title);
        EXPECT_EQ(g_Notice.message, c.message);
    }
}

// With the hub never initialised, an opened URL is answered false. Termination after IapInitialize
// leaves both the store observer singleton and the social singleton null.
TEST_F(Delegate, OpenURLAnswersWhatTheHubAnswersAndTerminationRunsInOrder) {
    velmargl2AppDelegate delegate(nullptr, nullptr, nullptr);
    EXPECT_FALSE(delegate.applicationOpenURL("velmar://open?x=1"));
    // The hub is not initialised here: termination leaves nothing of it, nor of the purchase module.
    IapInitialize();
    ASSERT_NE(StoreObserver::shared(), nullptr);
    delegate.applicationWillTerminate();
    EXPECT_EQ(StoreObserver::shared(), nullptr);
    EXPECT_EQ(QuorSocial::sharedInstance(), nullptr);
}

// Without a music library, musicBase is null and the play query answers -1. AddViewMusicBase
// leaves the status bar orientation at 1. EndMusicBase sets it to 3 and hides the bar.
TEST_F(Delegate, WithoutMusicLibraryTheMusicHooksOnlySetTheStatusBar) {
    velmargl2AppDelegate delegate(nullptr, nullptr, nullptr);
    EXPECT_EQ(delegate.musicBase(), nullptr);
    EXPECT_EQ(delegate.getPlayMusicBase(), -1);
    host::set_status_bar_orientation(1);
    delegate.AddViewMusicBase();
    EXPECT_EQ(host::status_bar_orientation(), 1);
    delegate.EndMusicBase();
    EXPECT_EQ(host::status_bar_orientation(), 3);
    EXPECT_TRUE(delegate.statusBarHidden());
}

}  // namespace
