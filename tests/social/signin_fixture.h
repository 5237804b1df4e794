// The social sign-in tests: a home folder whose bundle names the first service's application id
// (and, when a test asks, holds the second service's configuration list), the settings, device,
// HTTP stand-in and main loop on the virtual clock back to their defaults around each test, a
// window whose root controller the sign-in screens show over, and a recorder of answers.
#pragma once
#include <gtest/gtest.h>
#include <jansson.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/host_account_signin.h"
#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_log.h"
#include "host/host_login_client.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_view_controller.h"
#include "host/host_window.h"
#include "hub/QuorSocial.h"
#include "hub/QuorSocialURLGenerator.h"
#include "social/QuorExternalSocialManager.h"
#include "social/QuorFacebookService.h"
#include "social/QuorGoogleSignInService.h"
#include "support/fake_social.h"
#include "support/sorted_json.h"
#include "support/engine_reset.h"
#include "support/temp_dir.h"

using testsupport::SortedJson;

// One answer of an action.
struct SocialAnswer {
    int count = 0;
    std::string result;  // compact, keys sorted
    bool hasError = false;
    QuorSocialError error;

    // The result's value of the key, as compact JSON ("" when missing).
    std::string field(const std::string& key) const {
        json_t* r = json_loads(result.c_str(), 0, nullptr);
        std::string out;
        if (json_t* v = json_object_get(r, key.c_str())) {
            char* text = json_dumps(v, JSON_COMPACT | JSON_ENCODE_ANY | JSON_SORT_KEYS);
            out = text ? text : "";
            free(text);
        }
        json_decref(r);
        return out;
    }
    std::string reason() const {
        auto it = error.userInfo.find(QuorExternalSocialServiceReasonKey);
        return it == error.userInfo.end() ? "" : it->second;
    }
};

class SignInTest : public ::testing::Test {
public:
    static constexpr const char* kAppId = "555";

protected:
    void SetUp() override {
        Reset();
        ASSERT_TRUE(host::paths_init(home.path()));
        host::clock_set_virtual(true, 1700000000LL * 1000000);
        host::log_capture(&log);
        WriteInfo(kAppId);
        window = host::Window::make();
        root = std::make_shared<host::ViewController>();
        window->set_root_view_controller(root);
    }
    void TearDown() override {
        host::log_capture(nullptr);
        root.reset();
        window.reset();
        Reset();
    }
    static void Reset() {
        QuorSocial::reset();
        host::login_reset();
        QuorGoogleSignInService::resetSharedInstance();
        host::http_reset();
        host::loop_reset();
        host::settings_reset();
        host::device_profile_reset();
        host::windows_reset();
        host::app_window_reset();
        host::paths_reset();
        QuorSocialURLConfiguration::resetSharedInstance();
    }
    // The bundle's information list, with the first service's application id when one is given.
    void WriteInfo(const std::string& appId, bool withKey = true) {
        std::string list = "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>com.example</string>";
        if (withKey) list += "<key>FacebookAppID</key><string>" + appId + "</string>";
        list += "</dict></plist>";
        home.write("bundle/Info.plist", list);
    }
    // The second service's configuration list.
    void WriteGoogleList(const std::string& clientId = "cid-2") {
        home.write("bundle/GoogleService-Info.plist",
                   "<plist version=\"1.0\"><dict><key>CLIENT_ID</key><string>" + clientId + "</string></dict></plist>");
    }
    // Runs the loop without moving the clock until done() holds (at most 10 s of real time).
    static bool Pump(const std::function<bool()>& done) { return testsupport::PumpVirtual(done); }
    static void Turns(int n = 5) {
        for (int i = 0; i < n; ++i) host::run_virtual_until(host::clock_now_us());
    }
    // Starts an action through the manager, recording its answers.
    std::shared_ptr<SocialAnswer> Run(int64_t service, int64_t action, const std::string& params = "") {
        auto answer = std::make_shared<SocialAnswer>();
        json_t* p = params.empty() ? nullptr : json_loads(params.c_str(), 0, nullptr);
        auto adapter = QuorExternalSocialManager::request(service, action, p,
                                                          [answer](const json_t* result, const QuorSocialError* error) {
                                                              ++answer->count;
                                                              char* text = json_dumps(result, JSON_COMPACT | JSON_SORT_KEYS);
                                                              answer->result = text ? text : "";
                                                              free(text);
                                                              answer->hasError = error != nullptr;
                                                              if (error) answer->error = *error;
                                                          });
        json_decref(p);
        if (adapter) adapter->request();
        return answer;
    }
    bool Done(const std::shared_ptr<SocialAnswer>& a) {
        return Pump([&] { return a->count > 0; });
    }
    // The address the standard way handed to the system browser, followed to its redirect.
    static std::string FollowBrowser() {
        const std::vector<std::string>& urls = host::opened_urls();
        if (urls.empty()) return "";
        host::HttpRequest r;
        r.url = urls.back();
        r.follow_redirects = false;
        r.use_cookies = false;
        return host::http_exchange(r).header("Location");
    }
    // The web view of the screen on top.
    static host::WebView* Web() { return host::open_web_view(); }

    testsupport::TempDir home;
    std::string log;
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::ViewController> root;
};
