// The play tests that visit the shop server: a fake shop server on loopback that the settings name
// as the game's shop, frames run with the virtual clock moving only while the shop is idle, and
// the connection, the shop and the settings let go after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/main.h"
#include "host/host_settings.h"
#include "online/Network.h"
#include "support/applet_fixture.h"
#include "support/fake_shop.h"

namespace testsupport {

class PlayShopTest : public AppletTest {
protected:
    void TearDown() override {
        Network_Disonnect();
        Network_Reset();
        shop.reset();
        host::settings_reset();
        AppletTest::TearDown();
    }
    // Names the fake shop in the settings as the game's shop server.
    void PointAtShop() {
        ASSERT_TRUE(host::settings_set(host::kSettingShopHost, "127.0.0.1"));
        ASSERT_TRUE(host::settings_set(host::kSettingShopPort, std::to_string(shop->port())));
    }
    // As RunWithTouches, moving the virtual clock only while the shop server is idle; stops early
    // once until holds (the game stands still while it waits for a payment or a reply).
    void Play(uint32_t frames, const std::function<bool()>& until = nullptr) {
        for (int steps = 0; g_nGlobalFrame < frames && steps < 20000; ++steps) {
            if (until && until()) return;
            HandDueEvents();
            shop->WaitIdle();
            RunFor(10);
        }
    }

    std::unique_ptr<FakeShop> shop;
};

}  // namespace testsupport
