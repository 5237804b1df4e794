// The first social service's sign-in from a hub page, headless on the virtual clock, by the run
// scripts tests/scripts/social_signin.txt and social_signin_cached.txt against a fake hub and a
// fake social server on loopback (HTTPS, one test CA): the hub's test page asks for the service's
// token, the service's sign-in page opens over the hub dialog, the script approves it and the
// page's callback receives the token. The next run of the same home answers "is_authorized" from
// the stored session without any sign-in page, and "logout" ends the session.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_login_client.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_view_controller.h"
#include "host/host_webview.h"
#include "shell/CustomWrapper.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "support/engine_reset.h"
#include "support/fake_hub.h"
#include "support/fake_social.h"
#include "support/test_ca.h"

namespace {

constexpr const char* kTestPage =
    "<html><body><a href=\"nrvhub://social/request_user_token?service=facebook\">Sign in</a></body></html>";

class SocialSignInScript : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        host::login_reset();
        ShowWindow();
        hub = std::make_unique<testsupport::FakeHubServer>(&ca);
        hub->serve_pages();
        hub->page("social_test", kTestPage);
        social = std::make_unique<testsupport::FakeSocialServer>(ca);
        social->set_authorize(testsupport::FakeSocialServer::Authorize::kWait);
        social->set_token("T-play-1");
        Route();
        LoadScript("social_signin.txt");
    }
    void TearDown() override {
        host::login_reset();
        window.reset();
        host::windows_reset();
        social.reset();
        hub.reset();
        AppletTest::TearDown();
    }
    // The application window velmar makes, whose root controller the hub's pages are shown over.
    void ShowWindow() {
        window = host::Window::make();
        window->set_root_view_controller(std::make_shared<host::ViewController>());
        window->make_key_and_visible();
    }
    // The settings a run's settings.ini gives: the hub over HTTPS, the first service's server and
    // a device whose sign-in shows its page in the game.
    void Route() {
        hub->route();
        social->route(1);
        host::http_set_ca_file(social->ca_file());
        ASSERT_TRUE(host::settings_set(host::kSettingHubProtocolType, "1"));
        ASSERT_TRUE(host::settings_set(host::kSettingSocial1AppInstalled, "0"));
        host::device_profile_mut().system_version = "8.4";
    }
    // As RunWithTouches, moving the virtual clock only once no page or request is under way. The
    // wait runs what the answers post with the clock standing: a pass of the loop that jumped to
    // the next timer would run frames while a peer answers, as many as the machine's speed allows.
    void Play(uint32_t frames) {
        while (g_nGlobalFrame < frames) {
            HandDueEvents();
            const int64_t now = host::clock_now_us();
            ASSERT_TRUE(testsupport::PumpVirtual([] { return host::http_pending() == 0; }));
            ASSERT_EQ(host::clock_now_us(), now) << "frame " << g_nGlobalFrame;
            testsupport::RunFor(10);
        }
    }
    // Every web view shown, bottom first.
    static std::vector<host::WebView*> WebViews() {
        std::vector<host::WebView*> out;
        std::function<void(host::View*)> walk = [&](host::View* v) {
            if (v == nullptr || v->hidden) return;
            if (auto* w = dynamic_cast<host::WebView*>(v)) out.push_back(w);
            for (const auto& s : v->subviews()) walk(s.get());
        };
        for (const auto& w : host::application_windows()) walk(w.get());
        return out;
    }
    static std::vector<std::string> Scripts() {
        std::vector<std::string> out;
        for (host::WebView* w : WebViews())
            for (const std::string& s : w->evaluated_scripts()) out.push_back(s);
        return out;
    }

    testsupport::TestCa ca;
    std::shared_ptr<host::Window> window;
    std::unique_ptr<testsupport::FakeHubServer> hub;
    std::unique_ptr<testsupport::FakeSocialServer> social;
};

TEST_F(SocialSignInScript, AHubPageGetsTheTokenAndTheNextRunFindsTheSession) {
    DelegateCall_startClet();
    Play(85);
    std::vector<host::WebView*> pages = WebViews();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->url(), "https://hub.hub.test/social_test");
    EXPECT_TRUE(social->requests().empty()) << "nothing asked of the service before the page asks";

    // The page asks: the sign-in page opens over the dialog and waits for the player.
    Play(100);
    pages = WebViews();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1]->url().rfind(social->url("/"), 0), 0u) << pages[1]->url();
    EXPECT_FALSE(social->approve_link().empty());
    EXPECT_TRUE(Scripts().empty());

    // Approved: the code goes for the token and the page's callback receives it.
    Play(130);
    pages = WebViews();
    ASSERT_EQ(pages.size(), 1u) << "the sign-in page is gone";
    const std::vector<std::string> scripts = Scripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].rfind("javascript:window.native.putSocialUserToken(eval(", 0), 0u) << scripts[0];
    EXPECT_NE(scripts[0].find("\"T-play-1\""), std::string::npos) << scripts[0];
    EXPECT_NE(scripts[0].find("\"error_code\":0"), std::string::npos) << scripts[0];
    for (const testsupport::HubExchange& e : hub->requests())
        EXPECT_EQ(e.query.find("T-play-1"), std::string::npos) << "the token never goes to the hub in an address";

    // The next run of the same home: the session comes back from its store.
    const size_t asked = social->requests().size();
    host::login_reset();
    window.reset();
    host::windows_reset();
    Restart("social_signin_cached.txt");
    ShowWindow();
    Route();
    DelegateCall_startClet();
    Play(105);
    pages = WebViews();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->url(), "https://hub.hub.test/social_test");
    Play(140);
    EXPECT_EQ(WebViews().size(), 1u) << "no sign-in page";
    const std::vector<std::string> answers = Scripts();
    ASSERT_EQ(answers.size(), 3u);
    const struct {
        const char* callback;
        const char* field;
    } kAnswers[] = {{"socialIsAuthorizedResult", "\"is_authorized\":true"},
                    {"socialLogoutResultCallback", "\"result\":1"},
                    {"socialIsAuthorizedResult", "\"is_authorized\":false"}};
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].rfind(std::string("javascript:window.native.") + kAnswers[i].callback + "(eval(", 0), 0u)
            << answers[i];
        EXPECT_NE(answers[i].find(kAnswers[i].field), std::string::npos) << answers[i];
    }
    EXPECT_EQ(social->requests().size(), asked) << "nothing asked of the service";
}

}  // namespace
