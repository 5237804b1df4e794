// The hub's facade tests: the hub fixture with the sample resource bundle, a fake hub on
// 127.0.0.1 (plain HTTP, or HTTPS with a test CA), the account module's device id, and a
// recorder of completions that checks the callback contract of every call it starts: never
// inside the call, at most once, only after 0, on the main thread.
#pragma once
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/ActiveUser.h"
#include "account/ActiveUserModuleManager.h"
#include "host/host_queue.h"
#include "hub/QuorSocial.h"
#include "hub/QuorSocialResources.h"
#include "hub_fixture.h"
#include "support/fake_hub.h"
#include "support/sorted_json.h"
#include "support/stored_did.h"
#include "support/test_ca.h"

using testsupport::SortedJson;

// One call that takes a completion, and what became of it.
struct HubCall {
    int32_t code = 0;
    int completions = 0;
    bool insideCall = false;
    bool offMainThread = false;
    std::string text;  // the last outcome as the result JSON
};

class HubCalls {
public:
    // Runs the call with a recording completion.
    HubCall& Start(const std::function<int32_t(QuorSocial::Completion)>& call) {
        calls_.push_back(std::make_unique<HubCall>());
        HubCall* c = calls_.back().get();
        const bool* running = &running_;
        running_ = true;
        c->code = call([c, running](const json_t* result, const QuorSocialError* error) {
            ++c->completions;
            if (*running) c->insideCall = true;
            if (!host::is_main_thread()) c->offMainThread = true;
            c->text = QuorSocial::parseResponse(result, error);
        });
        running_ = false;
        return *c;
    }
    // The contract, for every call started.
    void Check() const {
        for (size_t i = 0; i < calls_.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            const HubCall& c = *calls_[i];
            EXPECT_FALSE(c.insideCall);
            EXPECT_FALSE(c.offMainThread);
            EXPECT_LE(c.completions, 1);
            if (c.code != 0) {
                EXPECT_EQ(c.completions, 0);
            }
        }
    }

private:
    std::vector<std::unique_ptr<HubCall>> calls_;
    bool running_ = false;
};

class HubFacadeTest : public HubTest {
public:
    static constexpr const char* kAppId = "com.example.velmar";
    static constexpr const char* kGameIndex = "1062";

protected:
    void SetUp() override {
        HubTest::SetUp();
        RZ_ActiveUserReset();
        InstallBundle();
        ShowWindow();
    }
    void TearDown() override {
        calls.Check();
        ActiveUser::shared().downloadQueue().drain();
        hub.reset();
        window.reset();
        HubTest::TearDown();
        RZ_ActiveUserReset();
    }
    // The sample bundle's hub resources in the test's bundle.
    void InstallBundle() {
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const std::filesystem::path from = std::filesystem::path(source) / "data" / kQuorSocialResourceBundleName;
        const std::filesystem::path to = std::filesystem::path(home.path()) / "bundle" / kQuorSocialResourceBundleName;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
    }
    // The application's window with a root controller, which hub pages present over.
    void ShowWindow() {
        window = host::Window::make();
        window->set_root_view_controller(std::make_shared<host::ViewController>());
        window->make_key_and_visible();
    }
    // The page open in the facade's dialog, or null.
    static std::shared_ptr<QuorSocialDialog> OpenDialog() {
        auto q = QuorSocial::sharedInstance();
        return q ? q->quorDialog() : nullptr;
    }
    // Waits for the open dialog's page to load, lets the page go to the address (a command of the
    // page), and lets the dialog slide out.
    bool PageNavigates(const std::string& url) {
        std::shared_ptr<QuorSocialDialog> d = OpenDialog();
        if (!d || !Pump([&] { return !d->webView()->url().empty(); })) return false;
        d->webView()->navigate(url);
        Advance(kSlideSeconds);
        return true;
    }
    // Longer than the dialog's slide in or out.
    static constexpr double kSlideSeconds = 0.5;

    // A fake hub the hub's hosts are sent to.
    testsupport::FakeHubServer& StartHub(const testsupport::TestCa* ca = nullptr) {
        hub = std::make_unique<testsupport::FakeHubServer>(ca);
        hub->route();
        // The configuration names its cookie URL from the domain settings when it is made.
        QuorSocialURLConfiguration::resetSharedInstance();
        return *hub;
    }
    // Plain HTTP to the fake hub unless a test asks for HTTPS.
    int32_t Init(bool https = false) {
        host::settings_set(host::kSettingHubProtocolType, https ? "1" : "0");
        return QuorSocial::initializeAppId(std::string(kAppId), std::string(kGameIndex), false);
    }
    bool WaitDone(const HubCall& c) {
        return Pump([&] { return c.completions > 0; });
    }
    // Runs the main loop a few turns without moving the clock.
    static void Turns(int n = 5) {
        for (int i = 0; i < n; ++i) host::run_virtual_until(host::clock_now_us());
    }
    // The cookies of that name in the store.
    static std::vector<host::HttpCookie> StoredCookies(const std::string& name) {
        std::vector<host::HttpCookie> out;
        for (const host::HttpCookie& c : host::http_cookies())
            if (c.name == name) out.push_back(c);
        return out;
    }

    HubCalls calls;
    std::unique_ptr<testsupport::FakeHubServer> hub;
    std::shared_ptr<host::Window> window;
};
