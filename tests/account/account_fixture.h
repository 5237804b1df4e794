// The account module's tests: a home folder with a bundle version, the user defaults, the device,
// a fake gateway for each scheme (HTTPS for live and sandbox, plain HTTP for staging), the
// virtual clock and a clean module state.
#pragma once
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "account/ActiveUser.h"
#include "host/host_alert.h"
#include "account/NRVCommonData.h"
#include "host/host_defaults.h"
#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_notify.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "support/fake_gateway.h"
#include "support/bundle_info.h"
#include "support/temp_dir.h"

class AccountTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1700000000;

    void SetUp() override {
        Reset();
        host::device_profile_mut().mac_address = "0a:1b:2c:3d:4e:5f";
        SetVersion("1.0.0");
        ASSERT_TRUE(host::paths_init(home.path()));
        ASSERT_TRUE(host::settings_set(host::kSettingCaFile, secure.ca_file()));
        ASSERT_TRUE(host::settings_set(host::kSettingGatewayLive, secure.host_port()));
        ASSERT_TRUE(host::settings_set(host::kSettingGatewaySandbox, secure.host_port()));
        ASSERT_TRUE(host::settings_set(host::kSettingGatewayStaging, plain.host_port()));
        host::clock_set_virtual(true, kNow * 1000000);
        const char* tz = std::getenv("TZ");
        saved_tz = tz ? std::optional<std::string>(tz) : std::nullopt;
        SetZone("UTC0");
        NRVCommonData::setServerState(NRVServerStateLive);
    }
    void TearDown() override {
        if (saved_tz) setenv("TZ", saved_tz->c_str(), 1);
        else unsetenv("TZ");
        tzset();
        Reset();
    }
    static void Reset() {
        // First, as the device id lookup on its queue reads the settings and the paths.
        ActiveUser::reset();
        NRVCommonData::reset();
        host::defaults_reset();
        host::notification_reset();
        host::settings_reset();
        host::http_reset();
        host::loop_reset();
        host::device_profile_reset();
        host::paths_reset();
        host::alerts_reset();
    }

    // The server state of the process from now on.
    static void UseState(int64_t state) {
        NRVCommonData::reset();
        NRVCommonData::setServerState(state);
    }
    // The application version the bundle reports.
    void SetVersion(const std::string& version) {
        testsupport::WriteBundleInfo(home, "com.example.velmar", version);
    }
    static void SetZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    // Both gateways answer with the handler.
    void Answer(const testsupport::FakeGateway::Handler& handler) {
        secure.set_handler(handler);
        plain.set_handler(handler);
    }
    void Answer(const std::string& api, const testsupport::FakeGateway::ApiHandler& handler) {
        secure.set_api_handler(api, handler);
        plain.set_api_handler(api, handler);
    }
    // The requests both gateways received (the secure one's first).
    std::vector<testsupport::FakeGateway::Request> Requests() const {
        auto out = secure.requests();
        for (auto& r : plain.requests()) out.push_back(r);
        return out;
    }
    // A request's JSON (new reference).
    static json_t* Body(const testsupport::FakeGateway::Request& r) { return json_loads(r.json.c_str(), 0, nullptr); }
    static std::string Text(const json_t* object, const char* key) { return testsupport::JsonText(object, key); }
    std::string DocumentPath(const std::string& name) const { return home.path() + "/Documents/" + name; }

    testsupport::TempDir home;
    testsupport::FakeGateway secure{true};
    testsupport::FakeGateway plain{false};
    std::optional<std::string> saved_tz;
};
