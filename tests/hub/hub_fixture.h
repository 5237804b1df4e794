// The hub's tests: a home folder with a bundle, the device, the settings, the HTTP stand-in and
// the main loop on the virtual clock, all back to their defaults around each test; the loop is
// pumped without moving the clock while the network works, and the clock moves only when a test
// says so.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "host/host_defaults.h"
#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_login_client.h"
#include "host/host_log.h"
#include "host/host_notify.h"
#include "host/host_paths.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_image_picker.h"
#include "host/host_view_controller.h"
#include "host/host_window.h"
#include "hub/QuorInnerTimer.h"
#include "hub/QuorSocial.h"
#include "hub/QuorSocialCookie.h"
#include "hub/QuorSocialDialog.h"
#include "hub/QuorSocialResources.h"
#include "hub/QuorSocialURLGenerator.h"
#include "social/QuorExternalSocialManager.h"
#include "social/QuorGoogleSignInService.h"
#include "support/engine_reset.h"
#include "support/temp_dir.h"

class HubTest : public ::testing::Test {
public:
    static constexpr int64_t kStartUs = 1700000000LL * 1000000;

protected:
    void SetUp() override {
        Reset();
        ASSERT_TRUE(host::paths_init(home.path()));
        host::clock_set_virtual(true, kStartUs);
        host::log_capture(&log);
    }
    void TearDown() override {
        host::log_capture(nullptr);
        host::global_drain();
        Reset();
    }
    static void Reset() {
        QuorSocial::reset();
        host::login_reset();
        QuorGoogleSignInService::resetSharedInstance();
        QuorSocialDialog::setSocialRequester({});
        host::ImagePickerController::set_camera_available(false);
        host::app_window_reset();
        QuorSocialCookie::setDidWaitSeconds(kQuorCookieDidWaitSeconds);
        QuorInnerTimer::resetSchedules();
        host::http_reset();
        host::loop_reset();
        host::settings_reset();
        host::device_profile_reset();
        host::notification_reset();
        host::windows_reset();
        host::paths_reset();
        QuorSocialURLConfiguration::resetSharedInstance();
        QuorSocialResources::reset();
        host::defaults_reset();
    }

    // Runs posted tasks and due timers without moving the clock until done() holds (at most 10 s
    // of real time).
    static bool Pump(const std::function<bool()>& done, double real_seconds = 10) {
        return testsupport::PumpVirtual(done, real_seconds);
    }
    // Moves the virtual clock on, firing the timers due on the way.
    static void Advance(double seconds) { testsupport::AdvanceVirtual(seconds); }
    static double Elapsed() { return (host::clock_now_us() - kStartUs) / 1e6; }
    // How many lines of the log hold the text.
    int LogCount(const std::string& text) const {
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }

    testsupport::TempDir home;
    std::string log;
};
