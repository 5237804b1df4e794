// The push module's tests: a home folder with a bundle, a device with an id, push hosts pointing
// at a fake push server for each scheme (HTTPS for live and sandbox, plain HTTP for the test
// host), the notification scheduler and a clean module state.
#pragma once
#include <gtest/gtest.h>
#include <jansson.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "account/ActiveUser.h"
#include "account/NRVCommonData.h"
#include "host/host_defaults.h"
#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_local_notify.h"
#include "host/host_notify.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "purchase/TokenSenderDelegate.h"
#include "main_loop_wait.h"
#include "support/fake_push_server.h"
#include "support/stored_did.h"
#include "support/bundle_info.h"
#include "support/temp_dir.h"

class PushTest : public ::testing::Test {
protected:
    static constexpr const char* kToken = "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90";

    void SetUp() override {
        Reset();
        host::device_profile_mut().mac_address = "0a:1b:2c:3d:4e:5f";
        testsupport::WriteBundleInfo(home);
        ASSERT_TRUE(host::paths_init(home.path()));
        testsupport::StoreDid("100000000042");
        ASSERT_TRUE(host::settings_set(host::kSettingCaFile, secure.ca_file()));
        ASSERT_TRUE(host::settings_set(host::kSettingPushHostLive, secure.host_port()));
        ASSERT_TRUE(host::settings_set(host::kSettingPushHostSandbox, secure.host_port()));
        ASSERT_TRUE(host::settings_set(host::kSettingPushHostTest, plain.host_port()));
    }
    void TearDown() override { Reset(); }
    // A fresh start for the next case of a table: module, home state and servers.
    void Fresh() {
        TearDown();
        secure.reset();
        plain.reset();
        std::filesystem::remove_all(home.path() + "/Documents");
        std::filesystem::remove_all(home.path() + "/Library");
        SetUp();
    }

    static void Reset() {
        // First, as the device id lookup on its queue reads the settings and the paths.
        ActiveUser::reset();
        TokenSenderDelegate::reset();
        NRVCommonData::reset();
        host::defaults_reset();
        host::notification_reset();
        host::local_notifications_reset();
        host::settings_reset();
        host::http_reset();
        host::loop_reset();
        host::device_profile_reset();
        host::paths_reset();
    }

    static bool RunUntil(const std::function<bool()>& done) { return purchasetest::RunUntil(done); }
    static void Settle() { purchasetest::Settle(); }

    std::string DataPath() const { return home.path() + "/Documents/NRVPush.dat"; }
    // The saved body's value under key as compact JSON ("<none>" without it or the file).
    std::string Saved(const char* key) {
        const auto text = TokenSenderDelegate::sharedInstance()->loadPushData();
        if (!text) return "<no file>";
        json_t* body = json_loads(text->c_str(), 0, nullptr);
        const std::string out = Text(body, key);
        json_decref(body);
        return out;
    }
    // A value of an object as compact JSON; a text without quotes; "<none>" when missing.
    static std::string Text(const json_t* object, const char* key) { return testsupport::JsonText(object, key); }
    static std::string Field(const testsupport::FakePushServer::Request& r, const char* key) {
        json_t* body = r.json();
        const std::string out = Text(body, key);
        json_decref(body);
        return out;
    }

    // Starts the process's module with the server state set and a token accepted, as the start of
    // an installation that allows alerts does.
    void RegisterToken(int64_t state = NRVServerStateLive) {
        auto push = TokenSenderDelegate::sharedInstance();
        push->deviceTokenString = kToken;
        NRVCommonData::setServerState(state);
        ASSERT_TRUE(RunUntil([&] { return push->loadPushData().has_value(); }));
        Settle();
    }

    testsupport::TempDir home;
    testsupport::FakePushServer secure{true};
    testsupport::FakePushServer plain{false};
};
