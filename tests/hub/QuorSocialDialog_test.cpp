#include "hub/QuorSocialDialog.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_notify.h"
#include "host/host_textinput.h"
#include "host/host_window.h"
#include "hub/QuorSocialDialogNavigation.h"
#include "hub/QuorSocialLocalUser.h"
#include "hub/QuorSocialUtility.h"
#include "hub_facade_fixture.h"

namespace {

using testsupport::FakeHubServer;
using testsupport::HubExchange;
using testsupport::HubReply;

class HubDialog : public HubFacadeTest {
protected:
    void SetUp() override {
        HubFacadeTest::SetUp();
        FakeHubServer& fake = StartHub();
        fake.serve_pages();
        ASSERT_EQ(Init(), kQuorResultOK);
    }
    void TearDown() override {
        host::set_status_bar_orientation(kQuorOrientationPortrait);
        HubFacadeTest::TearDown();
    }
    HubCall& Auth() { return calls.Start([](QuorSocial::Completion done) { return QuorSocial::auth(done); }); }
    HubCall& Page(const std::string& path, bool visible = true) {
        return calls.Start([&](QuorSocial::Completion done) { return QuorSocial::showDialog(path, visible, done); });
    }
    // Waits until the open dialog shows a page.
    bool Loaded() {
        std::shared_ptr<QuorSocialDialog> d = OpenDialog();
        return d && Pump([&] { return !d->webView()->url().empty() && !d->webView()->loading(); });
    }
    // Whether a dialog stands presented over the window's root.
    bool Presented() const { return !window->root_view_controller()->children().empty(); }
    void LogIn() {
        json_t* args = json_pack("{ssssss}", "uid", "u", "did", "d", "sessionkey", "k");
        QuorSocial::sharedInstance()->setLocalUser(QuorSocialLocalUser::localUserWithDictionary(args));
        json_decref(args);
    }
    static void Tap(const std::shared_ptr<host::Button>& button) {
        button->send_actions(host::kControlEventTouchUpInside);
    }
    // How often a notification is posted from now on.
    int* Count(const char* name) {
        counters.push_back(std::make_unique<int>(0));
        int* n = counters.back().get();
        host::notification_add_observer(name, [n](const std::string&) { ++*n; });
        return n;
    }
    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(HubDialog, APageThatNeverAnswersGetsFiveGrowingTriesThenReportsTheTimeOut) {
    hub->on("auth", [](const HubExchange&) { return HubReply::stalled(); });
    HubCall& auth = Auth();
    ASSERT_EQ(auth.code, 0);
    const double tries[] = {2, 4, 6, 8, 10};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Pump([&] { return hub->requests("auth").size() == i + 1; }));
        Advance(tries[i] - 0.25);
        Turns();
        EXPECT_EQ(hub->requests("auth").size(), i + 1);
        EXPECT_EQ(auth.completions, 0);
        Advance(0.25);
        if (i < 4) {
            EXPECT_EQ(LogCount("QuorSDKLog: Request Timeout. Retry " + std::to_string(i + 1) + " / 5"), 1);
        }
    }
    ASSERT_TRUE(WaitDone(auth));
    EXPECT_EQ(LogCount("QuorSDKLog: Request Timeout. Connection Failed."), 1);
    EXPECT_EQ(SortedJson(auth.text),
              "{\"error_code\":2000,\"error_msg\":\"com.malvik.ios.quorSocialSDK(RequestReasonKey=RequestTimeout)\","
              "\"type\":\"auth\"}");
    EXPECT_FALSE(Presented());
}

TEST_F(HubDialog, AHiddenLoginPageThatClosesAtOnceIsNeverShown) {
    hub->page("auth", "", "nrvhub://close?x=1");
    int* finished = Count(kQuorDialogRequestEndNotification);
    HubCall& auth = Auth();
    ASSERT_TRUE(WaitDone(auth));
    EXPECT_EQ(SortedJson(auth.text), "{\"error_code\":0,\"type\":\"auth\",\"x\":\"1\"}");
    EXPECT_EQ(*finished, 0);
    EXPECT_FALSE(Presented());
}

TEST_F(HubDialog, TheReportsTypeFollowsTheSubPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"auth", "auth"},          {"auth/logout_proc", "logout"}, {"guest", "guest/acquire_uid"},
        {"guest/bind?x=1", "guest/bind"}, {"guest/binding", "guest/bind"}, {"home", "dialog"},
        {"auth/x", "dialog"},      {"", "dialog"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(QuorSocialDialog::_getTypeFromSubPath(path), type) << path;
}

TEST_F(HubDialog, TheCloseButtonReportsDialogClose) {
    HubCall& home = Page("home");
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(Presented());
    EXPECT_TRUE(OpenDialog()->prefers_status_bar_hidden());
    Tap(OpenDialog()->quorSocialDialogNavigation()->closeOverButton());
    Advance(kSlideSeconds);
    ASSERT_TRUE(WaitDone(home));
    EXPECT_EQ(SortedJson(home.text),
              "{\"error_code\":2001,\"error_msg\":\"com.malvik.ios.quorSocialSDK(DialogReasonKey=DialogClose)\","
              "\"type\":\"dialog\"}");
    EXPECT_FALSE(Presented());
}

TEST_F(HubDialog, DownloadLinksAndOtherSchemesGoToTheSystemOnlyWhenItCanOpenThem) {
    ASSERT_TRUE(host::settings_set(host::kSettingOpenUrlSchemes, "market"));
    HubCall& home = Page("home");
    ASSERT_TRUE(Loaded());
    host::WebView* web = OpenDialog()->webView();
    const std::string page = web->url();
    struct Case {
        const char* link;
        const char* opened;  // "" for nothing
        bool loads;          // the web view loads the link itself
    } cases[] = {
        {"http://hub.hub.test/link/download?url=https://store.example/app", "https://store.example/app", false},
        {"https://hub.hub.test/link/download?url=market://details?id=1", "market://details?id=1", false},
        {"http://hub.hub.test/link/download?url=tel:123", "", true},
        {"market://details?id=2", "market://details?id=2", false},
        {"tel:123", "", false},
        {"javascript:alert(1)", "", false},
        {"about:blank", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const size_t opened = host::opened_urls().size();
        const size_t asked = hub->requests("link/download").size();
        web->navigate(c.link);
        if (c.loads) {
            ASSERT_TRUE(Pump([&] { return web->url() == c.link; }));
            EXPECT_EQ(hub->requests("link/download").size(), asked + 1);
        } else {
            Turns();
            EXPECT_EQ(web->url(), page);
            EXPECT_FALSE(web->loading());
        }
        if (*c.opened) {
            ASSERT_EQ(host::opened_urls().size(), opened + 1);
            EXPECT_EQ(host::opened_urls().back(), c.opened);
        } else {
            EXPECT_EQ(host::opened_urls().size(), opened);
        }
        web->load_request(page);
        ASSERT_TRUE(Loaded());
    }
    EXPECT_EQ(home.completions, 0);
    EXPECT_TRUE(Presented());
}

TEST_F(HubDialog, WithDismissDisabledTheDialogStaysAndLoginLeadsToTheHomePage) {
    QuorSocial::sharedInstance()->setDisableDismiss(true);
    int* logoutAsked = Count(QuorSocialDialogNotificationRequestPerformLogout);
    HubCall& auth = Auth();
    // Presented at once although the login page is hidden otherwise.
    EXPECT_TRUE(Presented());
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->quorSocialDialogNavigation()->backToGameLabel()->text, "");
    Tap(dialog->quorSocialDialogNavigation()->closeOverButton());
    Advance(kSlideSeconds);
    EXPECT_EQ(*logoutAsked, 1);
    EXPECT_EQ(auth.completions, 0);
    EXPECT_TRUE(Presented());

    const size_t homes = hub->requests("").size();
    dialog->webView()->navigate("nrvhub://login?uid=u1&did=d1&sessionkey=k1");
    ASSERT_TRUE(WaitDone(auth));
    EXPECT_EQ(SortedJson(auth.text),
              "{\"did\":\"d1\",\"error_code\":0,\"sessionkey\":\"k1\",\"type\":\"auth\",\"uid\":\"u1\"}");
    ASSERT_NE(QuorSocial::sharedInstance()->localUser(), nullptr);
    EXPECT_EQ(QuorSocial::sharedInstance()->localUser()->uid(), "u1");
    ASSERT_TRUE(Pump([&] { return dialog->webView()->url() == "http://hub.hub.test/"; }));
    EXPECT_EQ(hub->requests("").size(), homes + 1);
    EXPECT_EQ(dialog->quorSocialDialogNavigation()->backToGameLabel()->text, "Logout");
    EXPECT_FALSE(dialog->quorSocialDialogNavigation()->arrowImageView()->hidden);
    EXPECT_TRUE(Presented());
}

TEST_F(HubDialog, WithDismissDisabledATimedOutPageReportsAndStays) {
    QuorSocial::sharedInstance()->setDisableDismiss(true);
    hub->on("slow", [](const HubExchange&) { return HubReply::stalled(); });
    HubCall& slow = Page("slow");
    for (double t : {2, 4, 6, 8, 10}) {
        ASSERT_TRUE(Pump([&] { return OpenDialog()->webView()->loading(); }));
        Advance(t);
    }
    ASSERT_TRUE(WaitDone(slow));
    EXPECT_EQ(SortedJson(slow.text),
              "{\"error_code\":2000,\"error_msg\":\"com.malvik.ios.quorSocialSDK(RequestReasonKey=RequestTimeout)\","
              "\"type\":\"dialog\"}");
    EXPECT_TRUE(Presented());
}

TEST_F(HubDialog, TurningTheDeviceResizesTheBarAndThePage) {
    host::set_status_bar_orientation(kQuorOrientationPortrait);  // 320 points wide
    Page("home");
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->quorSocialDialogNavigation()->frame.height, 34);
    EXPECT_EQ(dialog->webView()->frame, (host::Rect{0, 34, 320, 480 - 34}));
    host::DeviceProfile& device = host::device_profile_mut();
    device.screen_width = 1024;
    device.screen_height = 768;
    host::set_status_bar_orientation(kQuorOrientationLandscapeRight);
    host::notification_post(kQuorDeviceOrientationDidChangeNotification);
    EXPECT_EQ(dialog->quorSocialDialogNavigation()->frame.height, 68);
    EXPECT_EQ(dialog->quorSocialDialogNavigation()->frame.width, 1024);
    EXPECT_EQ(dialog->webView()->frame, (host::Rect{0, 68, 1024, 768 - 68}));
    dialog->_onClose();
}

TEST_F(HubDialog, TheLogoLeadsHomeOnlyForALoggedInPlayer) {
    Page("game");
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    Tap(dialog->quorSocialDialogNavigation()->logoOverButton());
    Turns();
    EXPECT_EQ(dialog->webView()->url(), "http://hub.hub.test/game");
    LogIn();
    Tap(dialog->quorSocialDialogNavigation()->logoOverButton());
    ASSERT_TRUE(Pump([&] { return dialog->webView()->url() == "http://hub.hub.test/"; }));
    EXPECT_EQ(dialog->requestURL(), "http://hub.hub.test/");
    dialog->_onClose();
}

TEST_F(HubDialog, WithNothingToPresentFromThePageReportsAndTheNextMayOpen) {
    window.reset();
    host::windows_reset();
    HubCall& auth = Auth();
    ASSERT_TRUE(WaitDone(auth));
    EXPECT_EQ(SortedJson(auth.text),
              "{\"error_code\":2000,\"error_msg\":\"com.malvik.ios.quorSocialSDK(NSLocalizedDescription=QuorDialog: Not "
              "found TopMostViewController)\",\"type\":\"auth\"}");
    EXPECT_EQ(OpenDialog(), nullptr);
    HubCall& again = Page("home");
    EXPECT_EQ(again.code, 0);
    ASSERT_TRUE(WaitDone(again));
}

}  // namespace
