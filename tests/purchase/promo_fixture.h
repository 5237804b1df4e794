// The promotion module's tests: a home folder with a bundle, a device with an id, the promotion
// image cache activated over the home's Documents/Cache/, and a fake promotion server for each
// scheme (HTTPS for live and sandbox, plain HTTP for the test host); clean module state.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "account/ActiveUser.h"
#include "account/NRVCommonData.h"
#include "host/host_defaults.h"
#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_paths.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_textinput.h"
#include "host/host_view_controller.h"
#include "purchase/EVURLCache.h"
#include "purchase/ReviewPopupController.h"
#include "purchase/Tindral.h"
#include "main_loop_wait.h"
#include "support/stored_did.h"
#include "support/fake_promo_server.h"
#include "support/bundle_info.h"
#include "support/temp_dir.h"

class PromoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        testsupport::WriteBundleInfo(home);
        ASSERT_TRUE(host::paths_init(home.path()));
        ASSERT_TRUE(host::settings_set(host::kSettingCaFile, secure.ca_file()));
        ASSERT_TRUE(host::settings_set(host::kSettingPromoHostLive, secure.host_port()));
        ASSERT_TRUE(host::settings_set(host::kSettingPromoHostSandbox, secure.host_port()));
        ASSERT_TRUE(host::settings_set(host::kSettingPromoHostTest, plain.host_port()));
        ASSERT_TRUE(host::settings_set(host::kSettingPromoCookieDomain, "promo.test"));
        ASSERT_TRUE(host::settings_set(host::kSettingPromoTestCookieDomain, "promo-test.test"));
        EVURLCache::activate();
    }
    void TearDown() override { Reset(); }

    static void Reset() {
        // First, as the device id lookup on its queue reads the settings and the paths.
        ActiveUser::reset();
        Tindral::reset();
        ReviewPopupController::reset();
        host::windows_reset();
        host::set_status_bar_orientation(1);
        EVURLCache::reset();
        NRVCommonData::reset();
        host::defaults_reset();
        host::settings_reset();
        host::http_reset();
        host::loop_reset();
        host::device_profile_reset();
        host::paths_reset();
    }

    static void SetOnline(bool online) { host::device_profile_mut().network_kind = online ? 3 : 1; }

    static bool RunUntil(const std::function<bool()>& done) { return purchasetest::RunUntil(done); }
    static void Settle() { purchasetest::Settle(); }

    std::string CacheRoot() const { return home.path() + "/Documents/Cache"; }
    static bool Exists(const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }
    // Every file under the home folder but the bundle and the defaults.
    std::vector<std::string> FilesOutsideCache() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(home.path())) {
            if (!e.is_regular_file()) continue;
            const std::string p = e.path().string();
            if (p.rfind(CacheRoot() + "/", 0) == 0 || p.rfind(home.path() + "/bundle/", 0) == 0) continue;
            out.push_back(p);
        }
        return out;
    }

    testsupport::TempDir home;
    testsupport::FakePromoServer secure{true};
    testsupport::FakePromoServer plain{false};
};
