#include "hub/QuorSocialDialog.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <string>
#include <vector>

#include "account/NRVEncryption.h"
#include "host/host_alert.h"
#include "host/host_contacts.h"
#include "host/host_device.h"
#include "host/host_photo_reader.h"
#include "host/host_notify.h"
#include "host/host_textinput.h"
#include "host/host_window.h"
#include "hub/NRVHub2.h"
#include "hub/QuorSocialCookie.h"
#include "hub/QuorSocialDialogNavigation.h"
#include "hub/QuorSocialLocalUser.h"
#include "hub/QuorSocialUtility.h"
#include "hub_facade_fixture.h"
#include "social/QSCameraViewController.h"
#include "support/temp_dir.h"

namespace {

using testsupport::FakeHubServer;
using testsupport::HubExchange;
using testsupport::HubReply;

class HubDialog : public HubFacadeTest {
protected:
    // Every test here begins with the fake hub serving its pages and the facade initialised, so a
    // dialog can open at once.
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
    // Both helpers start a facade call through calls; the returned HubCall records the start code,
    // the number of completions and the report text.
    HubCall& Auth() { return calls.Start([](QuorSocial::Completion done) { return QuorSocial::auth(done); }); }
    HubCall& Page(const std::string& path, bool visible = true) {
        return calls.Start([&](QuorSocial::Completion done) { return QuorSocial::showDialog(path, visible, done); });
    }
    // Waits until the open dialog shows a page.
    bool Loaded() {
        // With no dialog open there is nothing to wait for, and the answer is false.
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
        // Each counter is a separate heap int, so the pointer the observer captures stays valid
        // however often the vector grows.
        counters.push_back(std::make_unique<int>(0));
        int* n = counters.back().get();
        host::notification_add_observer(name, [n](const std::string&) { ++*n; });
        return n;
    }
    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(HubDialog, APageThatNeverAnswersGetsFiveGrowingTriesThenReportsTheTimeOut) {
    // The auth page never answers, so every try runs into its limit.
    hub->on("auth", [](const HubExchange&) { return HubReply::stalled(); });
    HubCall& auth = Auth();
    ASSERT_EQ(auth.code, 0);
    // Each try waits two seconds longer than the one before, 30 s in all across five tries.
    const double tries[] = {2, 4, 6, 8, 10};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Pump([&] { return hub->requests("auth").size() == i + 1; }));
        // A quarter second before the limit, nothing has happened: only this try's request has
        // been made, and the call has not completed.
        Advance(tries[i] - 0.25);
        Turns();
        EXPECT_EQ(hub->requests("auth").size(), i + 1);
        EXPECT_EQ(auth.completions, 0);
        Advance(0.25);
        // The first four timeouts log a retry, from "Retry 1 / 5" to "Retry 4 / 5"; the fifth ends
        // the call with a timeout report instead.
        if (i < 4) {
            EXPECT_EQ(LogCount("QuorSDKLog: Request Timeout. Retry " + std::to_string(i + 1) + " / 5"), 1);
        }
    }
    ASSERT_TRUE(WaitDone(auth));
    EXPECT_EQ(LogCount("QuorSDKLog: Request Timeout. Connection Failed."), 1);
    EXPECT_EQ(SortedJson(auth.text),
              "{\"error_code\":2000,\"error_msg\":\"com.malvik.ios.quorSocialSDK(RequestReasonKey=RequestTimeout)\","
              "\"type\":\"auth\"}");
    // The hidden login page that failed was never shown.
    EXPECT_FALSE(Presented());
}

TEST_F(HubDialog, AHiddenLoginPageThatClosesAtOnceIsNeverShown) {
    // The auth page passes straight to the close command with x=1.
    hub->page("auth", "", "nrvhub://close?x=1");
    int* finished = Count(kQuorDialogRequestEndNotification);
    HubCall& auth = Auth();
    ASSERT_TRUE(WaitDone(auth));
    EXPECT_EQ(SortedJson(auth.text), "{\"error_code\":0,\"type\":\"auth\",\"x\":\"1\"}");
    // The request-end notification is not posted and the dialog never appears, yet the call
    // completes with x in its report.
    EXPECT_EQ(*finished, 0);
    EXPECT_FALSE(Presented());
}

TEST_F(HubDialog, TheReportsTypeFollowsTheSubPath) {
    // In these rows only "auth" itself maps to auth and "auth/logout_proc" to logout, while
    // "guest" maps to acquiring a uid. Paths starting with "guest/bind", with a query or a longer
    // word, map to guest/bind. "home", "auth/x" and "" map to dialog.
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
    // The tap takes effect after the slide time has passed, and the report is error 2001 with the
    // close reason.
    Tap(OpenDialog()->quorSocialDialogNavigation()->closeOverButton());
    Advance(kSlideSeconds);
    ASSERT_TRUE(WaitDone(home));
    EXPECT_EQ(SortedJson(home.text),
              "{\"error_code\":2001,\"error_msg\":\"com.malvik.ios.quorSocialSDK(DialogReasonKey=DialogClose)\","
              "\"type\":\"dialog\"}");
    EXPECT_FALSE(Presented());
}

TEST_F(HubDialog, DownloadLinksAndOtherSchemesGoToTheSystemOnlyWhenItCanOpenThem) {
    // Schemes listed in this setting may be handed to the system; here only market is listed.
    ASSERT_TRUE(host::settings_set(host::kSettingOpenUrlSchemes, "market"));
    HubCall& home = Page("home");
    ASSERT_TRUE(Loaded());
    host::WebView* web = OpenDialog()->webView();
    const std::string page = web->url();
    // A link/download link on the hub host hands its url parameter to the system when it is https
    // or a listed scheme. Another target, tel: here, is loaded by the web view itself through the
    // hub. Direct links go to the system only for a listed scheme; tel:, javascript: and
    // about:blank are neither opened nor loaded.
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
        // Each row starts again from the hub page.
        web->load_request(page);
        ASSERT_TRUE(Loaded());
    }
    // None of these links completes the dialog.
    EXPECT_EQ(home.completions, 0);
    EXPECT_TRUE(Presented());
}

TEST_F(HubDialog, WithDismissDisabledTheDialogStaysAndLoginLeadsToTheHomePage) {
    // The label starts empty, and the close button asks for a logout by notification instead of
    // completing the call or closing.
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

    // Counts requests for the hub's root path, its home page.
    const size_t homes = hub->requests("").size();
    // A login command completes auth with its fields, makes the local user and takes the dialog to
    // the home page. There the bar now offers "Logout" with the arrow shown, and the dialog stays.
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
    // Each of the five tries is waited out in full while the page is still loading.
    for (double t : {2, 4, 6, 8, 10}) {
        ASSERT_TRUE(Pump([&] { return OpenDialog()->webView()->loading(); }));
        Advance(t);
    }
    ASSERT_TRUE(WaitDone(slow));
    EXPECT_EQ(SortedJson(slow.text),
              "{\"error_code\":2000,\"error_msg\":\"com.malvik.ios.quorSocialSDK(RequestReasonKey=RequestTimeout)\","
              "\"type\":\"dialog\"}");
    // The timeout is reported as for any page, but the dialog stays presented.
    EXPECT_TRUE(Presented());
}

TEST_F(HubDialog, TurningTheDeviceResizesTheBarAndThePage) {
    host::set_status_bar_orientation(kQuorOrientationPortrait);  // 320 points wide
    Page("home");
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    // At 320 portrait the coefficient is 2.0, so the bar is 68 / 2 = 34 high and the page fills
    // the 480 point screen below it.
    EXPECT_EQ(dialog->quorSocialDialogNavigation()->frame.height, 34);
    EXPECT_EQ(dialog->webView()->frame, (host::Rect{0, 34, 320, 480 - 34}));
    host::DeviceProfile& device = host::device_profile_mut();
    device.screen_width = 1024;
    device.screen_height = 768;
    host::set_status_bar_orientation(kQuorOrientationLandscapeRight);
    // The rotation notification makes the dialog lay out again: at 1024 landscape the coefficient
    // is 1.0, which gives a bar 68 high.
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
    // With nobody logged in, the logo changes nothing.
    Tap(dialog->quorSocialDialogNavigation()->logoOverButton());
    Turns();
    EXPECT_EQ(dialog->webView()->url(), "http://hub.hub.test/game");
    LogIn();
    // Once a player is logged in, the logo goes to the hub's home, and the dialog's request URL
    // follows.
    Tap(dialog->quorSocialDialogNavigation()->logoOverButton());
    ASSERT_TRUE(Pump([&] { return dialog->webView()->url() == "http://hub.hub.test/"; }));
    EXPECT_EQ(dialog->requestURL(), "http://hub.hub.test/");
    dialog->_onClose();
}

TEST_F(HubDialog, WithNothingToPresentFromThePageReportsAndTheNextMayOpen) {
    // Without any window there is nothing to present over.
    window.reset();
    host::windows_reset();
    HubCall& auth = Auth();
    ASSERT_TRUE(WaitDone(auth));
    // The call reports error 2000 instead of opening a dialog.
    EXPECT_EQ(SortedJson(auth.text),
              "{\"error_code\":2000,\"error_msg\":\"com.malvik.ios.quorSocialSDK(NSLocalizedDescription=QuorDialog: Not "
              "found TopMostViewController)\",\"type\":\"auth\"}");
    EXPECT_EQ(OpenDialog(), nullptr);
    // A following call is accepted and completes, so the failure left no dialog in the way.
    HubCall& again = Page("home");
    EXPECT_EQ(again.code, 0);
    ASSERT_TRUE(WaitDone(again));
}

TEST_F(HubDialog, WithNoHubServerNamedThePageReportsAtOnceAndTheNextMayOpen) {
    // Clearing the settings and the URL configuration leaves no hub server named.
    host::settings_reset();
    QuorSocialURLConfiguration::resetSharedInstance();
    HubCall& auth = Auth();
    ASSERT_TRUE(WaitDone(auth));
    EXPECT_EQ(SortedJson(auth.text),
              "{\"error_code\":2000,\"error_msg\":\"com.malvik.ios.quorSocialSDK(NSLocalizedDescription=No hub server "
              "is configured.)\",\"type\":\"auth\"}");
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_FALSE(Presented());
    HubCall& again = Page("home");
    EXPECT_EQ(again.code, 0);
    ASSERT_TRUE(WaitDone(again));
}

// ---- Page commands ----

// Commands that leave the dialog open, from the hub's own page: what the system is asked to
// open, what the page gets back, and where the web view goes.
TEST_F(HubDialog, CommandsThatLeaveTheDialogOpen) {
    ASSERT_TRUE(host::settings_set(host::kSettingOpenUrlSchemes, "market"));
    HubCall& home = Page("home");
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    host::WebView* web = dialog->webView();
    const std::string page = web->url();
    struct Case {
        const char* address;
        const char* opened;  // what the system opens, "" for nothing
        const char* script;  // what the page gets, "" for nothing
        const char* loads;   // where the web view goes, "" to stay
    } cases[] = {
        {"nrvhub://launchapp?appid=market&downloadurl=http://hub.hub.test/game", "market://", "", ""},
        {"nrvhub://launchapp?appid=notinstalled&downloadurl=http://hub.hub.test/game", "", "", "http://hub.hub.test/game"},
        {"nrvhub://launchapp?appid=market:x/&downloadurl=http://hub.hub.test/game", "", "", "http://hub.hub.test/game"},
        {"nrvhub://launchapp?appid=x&downloadurl=javascript:alert(1)", "", "", ""},
        {"nrvhub://launchapp?appid=notinstalled", "", "", ""},
        {"nrvhub://openbrowser?url=https%3A%2F%2Fexample.com%2Fa%3Fb%3D1", "https://example.com/a?b=1", "", ""},
        {"nrvhub://openbrowser?url=market%3A%2F%2Fdetails", "market://details", "", ""},
        {"nrvhub://openbrowser?url=tel%3A123", "", "", ""},
        {"nrvhub://openbrowser", "", "", ""},
        {"nrvhub://getphonenumber", "", "javascript:window.native.getPhoneNumberCallback('')", ""},
        {"nrvhub://getphonenumber/more?x=1", "", "javascript:window.native.getPhoneNumberCallback('')", ""},
        {"nrvhub://getpicture?type=CAMERA", "", "", ""},
        {"nrvhub://getpicture", "", "", ""},
        {"nrvhub://getaddressbook?type=fax", "", "", ""},
        {"nrvhub://nothing?x=1", "", "", ""},
        {"nrvhub://social/is_authorized?service=twitter", "", "", ""},
    };
    // No row may raise an alert or present anything over the dialog; when the web view has moved,
    // it is put back on the hub page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const size_t opened = host::opened_urls().size();
        const size_t scripts = web->evaluated_scripts().size();
        const size_t alerts = host::alerts_shown().size();
        web->navigate(c.address);
        if (*c.loads) {
            ASSERT_TRUE(Pump([&] { return web->url() == c.loads; }));
        } else {
            Turns();
            EXPECT_EQ(web->url(), page);
        }
        if (*c.opened) {
            ASSERT_EQ(host::opened_urls().size(), opened + 1);
            EXPECT_EQ(host::opened_urls().back(), c.opened);
        } else {
            EXPECT_EQ(host::opened_urls().size(), opened);
        }
        if (*c.script) {
            ASSERT_EQ(web->evaluated_scripts().size(), scripts + 1);
            EXPECT_EQ(web->evaluated_scripts().back(), c.script);
        } else {
            EXPECT_EQ(web->evaluated_scripts().size(), scripts);
        }
        EXPECT_EQ(host::alerts_shown().size(), alerts);
        EXPECT_EQ(dialog->navigation_controller()->presented(), nullptr);
        if (web->url() != page) {
            web->load_request(page);
            ASSERT_TRUE(Loaded());
        }
    }
    // None of these commands completes the call, and the same dialog is still open.
    EXPECT_EQ(home.completions, 0);
    EXPECT_EQ(OpenDialog(), dialog);
}

// Commands that complete the dialog: its report.
TEST_F(HubDialog, CommandsThatCompleteTheDialog) {
    // Each row opens home afresh, so the type is dialog. close with parameters reports error 0 and
    // the parameters as sent, so "a%20b" stays encoded and a bare w becomes "". A bare close
    // reports 2001, and for a repeated key the last value wins, so a is 2.
    struct Case {
        const char* address;
        const char* report;
    } cases[] = {
        {"nrvhub://close?v=a%20b&w", "{\"error_code\":0,\"type\":\"dialog\",\"v\":\"a%20b\",\"w\":\"\"}"},
        {"nrvhub://close",
         "{\"error_code\":2001,\"error_msg\":\"com.malvik.ios.quorSocialSDK(DialogReasonKey=DialogClose)\","
         "\"type\":\"dialog\"}"},
        {"nrvhub://login?uid=u&did=d", "{\"did\":\"d\",\"error_code\":0,\"type\":\"dialog\",\"uid\":\"u\"}"},
        {"nrvhub://logout?a=1&a=2", "{\"a\":\"2\",\"error_code\":0,\"type\":\"dialog\"}"},
        {"nrvhub://guest/candidate_uid?cuid=7", "{\"cuid\":\"7\",\"error_code\":0,\"type\":\"dialog\"}"},
        {"nrvhub://guest/bind?uid=g&did=d&sessionkey=k",
         "{\"did\":\"d\",\"error_code\":0,\"sessionkey\":\"k\",\"type\":\"dialog\",\"uid\":\"g\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        HubCall& home = Page("home");
        ASSERT_TRUE(PageNavigates(c.address));
        ASSERT_TRUE(WaitDone(home));
        EXPECT_EQ(SortedJson(home.text), c.report);
        EXPECT_FALSE(Presented());
    }
    // The login without a session key made nobody; guest/bind made its user.
    ASSERT_NE(QuorSocial::sharedInstance()->localUser(), nullptr);
    EXPECT_EQ(QuorSocial::sharedInstance()->localUser()->uid(), "g");
}

TEST_F(HubDialog, ALoginWithARedirectWaitsForTheNextPageToComplete) {
    HubCall& auth = Auth();
    ASSERT_TRUE(Loaded());
    OpenDialog()->webView()->navigate("nrvhub://login?uid=u&did=d&sessionkey=k&redirect_uri=game");
    // The user is made as soon as the login command arrives, but the call waits while the redirect
    // loads the game page.
    ASSERT_NE(QuorSocial::sharedInstance()->localUser(), nullptr);
    ASSERT_TRUE(Pump([&] { return OpenDialog()->webView()->url() == "http://hub.hub.test/game"; }));
    EXPECT_EQ(auth.completions, 0);
    // This bare close completes with error 0, the login's fields and redirect_uri, not the 2001 a
    // bare close gives otherwise.
    ASSERT_TRUE(PageNavigates("nrvhub://close"));
    ASSERT_TRUE(WaitDone(auth));
    EXPECT_EQ(SortedJson(auth.text), "{\"did\":\"d\",\"error_code\":0,\"redirect_uri\":\"game\",\"sessionkey\":\"k\","
                                     "\"type\":\"auth\",\"uid\":\"u\"}");
}

TEST_F(HubDialog, TheMessageComposerGetsTheDecodedBodyAndTheRecipientAsWritten) {
    Page("home");
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    // The body is decoded, with + turned into a space and percent escapes into their bytes, so %21
    // becomes "!"; the to value is passed on exactly as written.
    dialog->webView()->navigate("nrvhub://sendsms?to=%2B1+555&body=Hi+there%21%20%EC%95%88");
    auto* composer = dynamic_cast<host::MessageComposeViewController*>(dialog->navigation_controller()->presented());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->body, "Hi there! \xec\x95\x88");
    EXPECT_EQ(composer->recipients, std::vector<std::string>{"%2B1+555"});
    // Sending dismisses the composer and returns nothing to the page.
    composer->finish(host::kMessageComposeSent);
    EXPECT_EQ(dialog->navigation_controller()->presented(), nullptr);
    EXPECT_TRUE(dialog->webView()->evaluated_scripts().empty());
    // Without "to" the composer has no recipient; a device that cannot send opens none.
    dialog->webView()->navigate("nrvhub://sendsms?body=x");
    composer = dynamic_cast<host::MessageComposeViewController*>(dialog->navigation_controller()->presented());
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(composer->recipients.empty());
    composer->finish(host::kMessageComposeCancelled);
    // Once the setting says the device cannot send, no composer opens.
    ASSERT_TRUE(host::settings_set(host::kSettingSmsCanSend, "0"));
    dialog->webView()->navigate("nrvhub://sendsms?to=1&body=x");
    EXPECT_EQ(dialog->navigation_controller()->presented(), nullptr);
    dialog->_onClose();
}

TEST_F(HubDialog, TheAddressBookReachesThePageWithoutAnyEntryHoldingAQuote) {
    ASSERT_TRUE(host::settings_set(host::kSettingContactsAccess, "authorized"));
    Page("home");
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    host::WebView* web = dialog->webView();
    testsupport::TempDir files;
    struct Case {
        const char* contacts;
        const char* address;
        const char* script;
    } cases[] = {
        {R"({"people": [{"first": "A", "emails": ["o'brien@example.com", "ok@example.com", "x'+alert(1)+'@a.bc"],
            "phones": [{"label": "mobile", "value": "123');alert(1);('"}]}]})",
         "nrvhub://getaddressbook?type=EMAIL", "javascript:window.native.getAddressBookCallback(['ok@example.com'])"},
        {R"({"people": [{"first": "A", "emails": ["o'brien@example.com"],
            "phones": [{"label": "mobile", "value": "1'2"}, {"label": "home", "value": "+12 34"}]}]})",
         "nrvhub://getaddressbook?type=PhoneNumber&all=TRUE", "javascript:window.native.getAddressBookCallback(['+1234'])"},
        {R"({"people": []})", "nrvhub://getaddressbook?type=email", "javascript:window.native.getAddressBookCallback([])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Each row replaces the host's contacts file with its own people.
        files.write("contacts.json", c.contacts);
        std::filesystem::copy_file(files.file("contacts.json"), host::contacts_file(),
                                   std::filesystem::copy_options::overwrite_existing);
        const size_t scripts = web->evaluated_scripts().size();
        web->navigate(c.address);
        ASSERT_EQ(web->evaluated_scripts().size(), scripts + 1);
        EXPECT_EQ(web->evaluated_scripts().back(), c.script);
    }
    dialog->_onClose();
}

TEST_F(HubDialog, APictureFromTheCameraReachesThePageAsAJpeg500PointsLong) {
    ASSERT_TRUE(host::settings_set(host::kSettingCameraStatus, "3"));
    Page("home");
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    // With the camera status set here, getpicture opens a QSCameraViewController inside a
    // QSNavigationController, with the dialog as its selection delegate.
    dialog->webView()->navigate("nrvhub://getpicture?type=camera");
    ASSERT_TRUE(Pump([&] { return !dialog->navigation_controller()->children().empty(); }));
    auto* wrapper = dynamic_cast<QSNavigationController*>(dialog->navigation_controller()->children().back().get());
    ASSERT_NE(wrapper, nullptr);
    auto* camera = dynamic_cast<QSCameraViewController*>(wrapper->top_view_controller());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->selectionDelegate, dialog.get());
    EXPECT_FALSE(camera->shouldShowPermissionRestrictedView);

    auto picture = std::make_shared<host::ViewImage>();
    picture->bitmap = host::Image(3000, 2000, 0xff3366ccu);
    // A 3000 × 2000 picture reaches the page as a JPEG whose longer side is 500: 2000 × 500 / 3000
    // ≈ 333.3, which gives 333.
    dialog->useSelectedImage(picture);
    ASSERT_EQ(dialog->webView()->evaluated_scripts().size(), 1u);
    const std::string script = dialog->webView()->evaluated_scripts()[0];
    const std::string head = "javascript:window.native.getPictureCallback('", tail = "');";
    ASSERT_EQ(script.rfind(head, 0), 0u);
    ASSERT_EQ(script.substr(script.size() - tail.size()), tail);
    const std::string base64 = script.substr(head.size(), script.size() - head.size() - tail.size());
    // The base64 text holds no line breaks, so it fits inside the one-line script.
    EXPECT_EQ(base64.find_first_of("\r\n"), std::string::npos);
    const NRVData jpeg = dataWithBase64EncodedString(base64);
    std::optional<host::Image> decoded = host::photo_decode(jpeg.data(), jpeg.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 500);
    EXPECT_EQ(decoded->height, 333);
    dialog->_onClose();
}

TEST_F(HubDialog, RefusedPermissionsShowTheGuideAndAPadWithoutCameraWarns) {
    host::device_profile_mut().system_version = "7.0";  // permissions are asked from 7.0 on
    Page("home");
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    // With permission refused, each request shows an untitled alert in the preferred language;
    // each row gives the expected message text.
    struct Case {
        const char* address;
        const char* language;
        const char* message;
    } cases[] = {
        {"nrvhub://getpicture?type=camera", "en",
         "This app does not have access to your camera.\n\nYou can enable access in Privacy Settings."},
        {"nrvhub://getpicture?type=gallery", "ko",
         "This app does not have access to your photos or videos.\n\n"
         "\xec\x84\xa4\xec\xa0\x95 > \xea\xb0\x9c\xec\x9d\xb8 \xec\xa0\x95\xeb\xb3\xb4 \xeb\xb3\xb4\xed\x98\xb8 > "
         "\xec\x82\xac\xec\xa7\x84\xec\x97\x90\xec\x84\x9c \xec\x9d\xb4 \xec\x95\xb1\xec\x9d\x98 \xec\xa0\x91\xea\xb7\xbc\xec\x9d\x84 "
         "\xed\x97\x88\xec\x9a\xa9\xed\x95\xb4 \xec\xa3\xbc\xec\x84\xb8\xec\x9a\x94."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        host::device_profile_mut().preferred_language = c.language;
        const size_t shown = host::alerts_shown().size();
        dialog->webView()->navigate(c.address);
        ASSERT_TRUE(Pump([&] { return host::alerts_shown().size() == shown + 1; }));
        EXPECT_EQ(host::alerts_shown().back().title, "");
        EXPECT_EQ(host::alerts_shown().back().message, c.message);
        // The alert is answered so that the next row can show its own.
        host::alert_answer(0);
    }
    // A pad whose camera is allowed but missing.
    host::device_profile_mut().model = "iPad";
    ASSERT_TRUE(host::settings_set(host::kSettingCameraStatus, "3"));
    dialog->webView()->navigate("nrvhub://getpicture?type=camera");
    ASSERT_TRUE(Pump([&] { return host::alert_open() != nullptr; }));
    EXPECT_EQ(host::alert_open()->title, "Warning");
    EXPECT_EQ(host::alert_open()->message, "Not available Camera");
    host::alert_answer(0);
    // With a camera the system picker opens; its picture comes upright and 500 points long.
    host::ImagePickerController::set_camera_available(true);
    dialog->webView()->navigate("nrvhub://getpicture?type=camera");
    ASSERT_TRUE(Pump([&] { return dialog->navigation_controller()->presented() != nullptr; }));
    auto* picker = dynamic_cast<host::ImagePickerController*>(dialog->navigation_controller()->presented());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->source_type, host::kImagePickerSourceCamera);
    EXPECT_FALSE(picker->allows_editing);
    auto picture = std::make_shared<host::ViewImage>();
    // An 800 × 600 picture tagged as right-rotated is turned upright to 600 × 800 and scaled so
    // its longer side is 500: 600 × 500 / 800 = 375 wide.
    picture->bitmap = host::Image(800, 600, 0xff000000u);
    picture->bitmap.orientation = host::kImageRight;
    picker->pick(picture);
    // Picking dismisses the picker and sends one script to the page.
    EXPECT_EQ(dialog->navigation_controller()->presented(), nullptr);
    ASSERT_EQ(dialog->webView()->evaluated_scripts().size(), 1u);
    const std::string script = dialog->webView()->evaluated_scripts()[0];
    const size_t at = script.find('\'');
    const NRVData jpeg = dataWithBase64EncodedString(script.substr(at + 1, script.rfind('\'') - at - 1));
    std::optional<host::Image> decoded = host::photo_decode(jpeg.data(), jpeg.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 375);
    EXPECT_EQ(decoded->height, 500);
    dialog->_onClose();
}

// A social service that answers at once with what the test scripted.
class ScriptedSocialService : public QuorExternalSocialService {
public:
    // Takes ownership of result, which the destructor releases; json_decref ignores the null
    // result used for a failure.
    ScriptedSocialService(json_t* result, std::optional<QuorSocialError> error, Completion completion)
        : result_(result), error_(std::move(error)), completion_(std::move(completion)) {}
    ~ScriptedSocialService() override { json_decref(result_); }
    // Calls the completion at once, passing the error only when one was scripted.
    void request() override { completion_(result_, error_ ? &*error_ : nullptr); }

private:
    json_t* result_;
    std::optional<QuorSocialError> error_;
    Completion completion_;
};

TEST_F(HubDialog, SocialCommandsAnswerThePageWithTheirRowsFields) {
    std::vector<std::pair<int64_t, int64_t>> asked;
    std::optional<QuorSocialError> failure;
    // Replaces the requester with one that records the service and action numbers asked for and
    // returns a service scripted either to fail or to answer {"name":"Zed"}.
    QuorSocialDialog::setSocialRequester([&](int64_t service, int64_t action, const json_t*,
                                             QuorExternalSocialService::Completion done) {
        asked.push_back({service, action});
        // Builds no result in the failure case, so the completion gets a null result with the
        // error.
        return std::make_shared<ScriptedSocialService>(failure ? nullptr : json_pack("{ss}", "name", "Zed"), failure,
                                                       std::move(done));
    });
    Page("home");
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    // facebook is service 1 and googleplus is service 2; is_authorized, request_user_token,
    // logout, request_user_profile and request_friends are actions 1 to 5. A failure answers with
    // the service and error code 5, and adds error_msg only for is_authorized and
    // request_user_profile. A success passes the result's fields with error_code 0 and no service.
    struct Case {
        const char* address;
        bool fails;
        int64_t service, action;
        const char* script;
    } cases[] = {
        {"nrvhub://social/request_user_token?service=facebook", true, 1, 2,
         "javascript:window.native.putSocialUserToken(eval({\"service\":\"facebook\",\"error_code\":5}))"},
        {"nrvhub://social/is_authorized?service=facebook", true, 1, 1,
         "javascript:window.native.socialIsAuthorizedResult(eval({\"service\":\"facebook\",\"error_code\":5,"
         "\"error_msg\":\"refused\"}))"},
        {"nrvhub://social/logout?service=googleplus", true, 2, 3,
         "javascript:window.native.socialLogoutResultCallback(eval({\"service\":\"googleplus\",\"error_code\":5}))"},
        {"nrvhub://social/request_user_profile?service=googleplus", true, 2, 4,
         "javascript:window.native.putSocialUserData(eval({\"service\":\"googleplus\",\"error_code\":5,"
         "\"error_msg\":\"refused\"}))"},
        {"nrvhub://social/request_friends?service=facebook", false, 1, 5,
         "javascript:window.native.putSocialFriendList(eval({\"name\":\"Zed\",\"error_code\":0}))"},
        {"nrvhub://social/request_user_profile?service=facebook", false, 1, 4,
         "javascript:window.native.putSocialUserData(eval({\"name\":\"Zed\",\"error_code\":0}))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        if (c.fails) failure = QuorSocialError::make("SocialDomain", 5, {{QuorLocalizedDescriptionKey, "refused"}});
        else failure.reset();
        asked.clear();
        dialog->webView()->navigate(c.address);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], std::make_pair(c.service, c.action));
        EXPECT_EQ(dialog->webView()->evaluated_scripts().back(), c.script);
    }
    dialog->_onClose();
}

// ---- Where commands may come from ----

TEST_F(HubDialog, OnlyTheHubsWebHostOfTheCurrentConfigurationMayCommand) {
    // The accepted rows use http on host hub.hub.test in any letter case, with port 80 or none.
    // Rejected are another port or scheme, a host that only contains the hub's name, the hub's
    // name used as user info, a backslash before the host, a command address and "".
    const std::pair<const char*, bool> addresses[] = {
        {"http://hub.hub.test/home", true},
        {"http://HUB.hub.test:80/x?y#z", true},
        {"http://hub.hub.test", true},
        {"http://hub.hub.test:8080/home", false},
        {"https://hub.hub.test/home", false},
        {"http://api.hub.test/home", false},
        {"http://hub.hub.test.evil.test/home", false},
        {"http://hub.hub.test@evil.test/home", false},
        {"http://evil.test\\@hub.hub.test/", false},
        {"nrvhub://login", false},
        {"", false},
    };
    for (const auto& [address, hub] : addresses) EXPECT_EQ(QuorSocialDialog::isHubOrigin(address), hub) << address;
    // After switching to protocol type 1, https addresses of the hub count and http ones no longer
    // do.
    host::settings_set(host::kSettingHubProtocolType, "1");
    QuorSocialURLConfiguration::sharedInstance().setProtocolType(1);
    EXPECT_TRUE(QuorSocialDialog::isHubOrigin("https://hub.hub.test/home"));
    EXPECT_FALSE(QuorSocialDialog::isHubOrigin("http://hub.hub.test/home"));
}

TEST_F(HubDialog, PagesFromElsewhereCannotCommand) {
    // Both names resolve to the fake server, so these pages load but lie outside the hub host.
    for (const char* host : {"other.test", "hub.other.test"}) host::http_remap_host(host, "127.0.0.1", hub->port());
    hub->page("elsewhere", "Another site");
    hub->page("bounce", "", "http://other.test/elsewhere");
    HubCall& auth = Page("home");
    ASSERT_TRUE(Loaded());
    auto dialog = OpenDialog();
    host::WebView* web = dialog->webView();
    // The three rows reach the same outside page directly, through a hub page that forwards there,
    // and through a login's redirect.
    struct Case {
        const char* page;  // how the dialog reaches the page
        bool viaLogin;     // through a login command's "redirect_uri"
    } cases[] = {
        {"http://other.test/elsewhere", false},
        {"http://hub.hub.test/bounce", false},
        {"http://other.test/elsewhere", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        if (c.viaLogin) web->navigate(std::string("nrvhub://login?uid=u&did=d&sessionkey=k&redirect_uri=") + c.page);
        else web->load_request(c.page);
        ASSERT_TRUE(Pump([&] { return web->url() == "http://other.test/elsewhere" && !web->loading(); }));
        const size_t scripts = web->evaluated_scripts().size();
        // Three commands are tried from the outside page; none runs a script, opens a URL or
        // completes the call.
        web->navigate("nrvhub://getphonenumber");
        web->navigate("nrvhub://logout?sessionkey=SECRET");
        web->navigate("nrvhub://openbrowser?url=https%3A%2F%2Fexample.com");
        EXPECT_EQ(web->evaluated_scripts().size(), scripts);
        EXPECT_TRUE(host::opened_urls().empty());
        EXPECT_EQ(auth.completions, 0);
        web->load_request("http://hub.hub.test/home");
        ASSERT_TRUE(Loaded());
    }
    // Each ignored command is logged by name once per row, and none of its parameters, such as the
    // session key, reaches the log.
    EXPECT_EQ(LogCount("QuorSDKLog: Ignored page command getphonenumber from a page outside the hub"), 3);
    EXPECT_EQ(LogCount("QuorSDKLog: Ignored page command logout from a page outside the hub"), 3);
    EXPECT_EQ(log.find("SECRET"), std::string::npos);
    // The player logged in through the hub's page stays logged in.
    EXPECT_NE(QuorSocial::sharedInstance()->localUser(), nullptr);
    // The hub's own page still commands.
    ASSERT_TRUE(PageNavigates("nrvhub://close?done=1"));
    ASSERT_TRUE(WaitDone(auth));
}

// ---- The login over verified HTTPS, and the next launch ----

struct FlatAnswer {
    std::vector<std::string> texts;
};
// Serves as the C callback; userData is the FlatAnswer passed along with it, which collects every
// answer text.
void RecordFlat(const char* text, void* userData) { static_cast<FlatAnswer*>(userData)->texts.push_back(text); }

class HubLogin : public HubFacadeTest {
protected:
    int finished = 0;  // page loads finished since the observer was added
};

TEST_F(HubLogin, TheLoginPageLogsInAndTheNextLaunchLogsInWithoutShowingIt) {
    // The fake serves HTTPS under a test certificate authority, and protocol type 1 sends the
    // dialog to https pages.
    testsupport::TestCa ca;
    FakeHubServer& fake = StartHub(&ca);
    fake.serve_pages();
    fake.set_login_user("u-7", "d-7", "key-7", "email");
    host::settings_set(host::kSettingHubProtocolType, "1");
    ASSERT_EQ(RZ_hubInitialize(kAppId, kGameIndex, 0), 0);
    FlatAnswer first;
    ASSERT_EQ(RZ_hubAuth(RecordFlat, &first), 0);
    auto dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Pump([&] { return dialog->webView()->url() == "https://hub.hub.test/auth"; }));
    EXPECT_TRUE(!window->root_view_controller()->children().empty());
    ASSERT_EQ(fake.issued_logins().size(), 1u);
    // The fake's login command completes the flat auth call with auth_by and the login fields.
    ASSERT_TRUE(PageNavigates(fake.login_command()));
    ASSERT_TRUE(Pump([&] { return !first.texts.empty(); }));
    EXPECT_EQ(SortedJson(first.texts[0]), "{\"auth_by\":\"email\",\"did\":\"d-7\",\"error_code\":0,"
                                          "\"sessionkey\":\"key-7\",\"type\":\"auth\",\"uid\":\"u-7\"}");
    ASSERT_NE(QuorSocial::sharedInstance()->localUser(), nullptr);
    EXPECT_EQ(QuorSocial::sharedInstance()->localUser()->uid(), "u-7");
    const std::string cookieURL = QuorSocialURLConfiguration::sharedInstance().cookieURL();
    // The login cookie is saved under the hub's cookie URL, with the value the fake issued.
    ASSERT_TRUE(QuorSocialCookie::savedAuthCookieWithURL(cookieURL));
    EXPECT_EQ(QuorSocialCookie::savedAuthCookieWithURL(cookieURL)->value, fake.issued_logins()[0]);

    // The next launch: a fresh cookie store; the saved login goes with the page, whose server
    // answers with the login command at once.
    ASSERT_EQ(RZ_hubUninitialize(), 0);
    QuorSocial::reset();
    host::http_clear_cookies();
    ShowWindow();
    ASSERT_EQ(RZ_hubInitialize(kAppId, kGameIndex, 0), 0);
    host::notification_add_observer(kQuorDialogRequestEndNotification, [this](const std::string&) { ++finished; });
    FlatAnswer second;
    ASSERT_EQ(RZ_hubAuth(RecordFlat, &second), 0);
    ASSERT_TRUE(Pump([&] { return !second.texts.empty(); }));
    EXPECT_EQ(SortedJson(second.texts[0]), SortedJson(first.texts[0]));
    // No page finished loading, nothing was presented and no new login was issued, yet the answer
    // matches the first launch, so the saved cookie logged the player in.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(window->root_view_controller()->children().empty());
    EXPECT_EQ(fake.issued_logins().size(), 1u);
    EXPECT_EQ(QuorSocial::sharedInstance()->localUser()->uid(), "u-7");

    // A logout forgets the saved login.
    FlatAnswer out;
    ASSERT_EQ(RZ_hubLogout(RecordFlat, &out), 0);
    // The logout page command ends the call, after which no login is saved and no local user
    // remains.
    ASSERT_TRUE(PageNavigates("nrvhub://logout?done=1"));
    ASSERT_TRUE(Pump([&] { return !out.texts.empty(); }));
    EXPECT_FALSE(QuorSocialCookie::savedAuthCookieWithURL(cookieURL));
    EXPECT_EQ(QuorSocial::sharedInstance()->localUser(), nullptr);
}

}  // namespace
