// The account screens' tests: the account fixture with the status bar in landscape, the view
// kit's animations and windows reset, and the module's resource bundle copied from data/ into
// the home folder's bundle.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "account_fixture.h"
#include "host/host_runloop.h"
#include "host/host_textinput.h"
#include "host/host_view.h"
#include "host/host_view_controller.h"

class AccountViewTest : public AccountTest {
protected:
    static constexpr const char* kResources = "NRVActiveUserResources.bundle";

    void SetUp() override {
        AccountTest::SetUp();
        host::animations_reset();
        host::windows_reset();
        host::set_status_bar_orientation(3);
    }
    void TearDown() override {
        host::animations_reset();
        host::windows_reset();
        host::set_status_bar_orientation(1);
        AccountTest::TearDown();
    }
    // The sample resource bundle, copied into the home folder's bundle.
    host::ResourceBundle Resources() const {
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        EXPECT_NE(source, nullptr);
        const std::string to = home.path() + "/bundle/" + kResources;
        std::filesystem::create_directories(to);
        std::filesystem::copy(std::string(source ? source : ".") + "/data/" + kResources, to,
                              std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
        return host::ResourceBundle{to};
    }
    // Moves the virtual clock by seconds, firing what falls due.
    static void Advance(double seconds) {
        host::run_virtual_until(host::clock_now_us() + static_cast<int64_t>(seconds * 1e6));
    }
    // A phone (480 x 320 points, scale 2) or a pad (1024 x 768, scale 1 or 2).
    static void UsePhone() {
        auto& d = host::device_profile_mut();
        d.model = "iPhone";
        d.screen_width = 480;
        d.screen_height = 320;
        d.scale = 2;
    }
    static void UsePad(int scale = 1) {
        auto& d = host::device_profile_mut();
        d.model = "iPad";
        d.screen_width = 1024;
        d.screen_height = 768;
        d.scale = scale;
    }
};
