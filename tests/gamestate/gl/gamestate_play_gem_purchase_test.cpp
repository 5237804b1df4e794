// Buying gems, headless on the virtual clock, by the run script tests/scripts/gem_purchase.txt
// against a fake shop server and a fake billing server on loopback, with the store's products in
// HOME/Library: the gem store shows the products' prices; the first box is ordered, paid and
// confirmed (new balance, completion alert, one billing record acknowledged, no pending order
// left); the second box's payment is cancelled and changes nothing. A run that ends after the
// payment, with the shop holding its answer to the confirmation, is confirmed first at the next
// run's visit, and the gems are credited once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/NRVCommonData.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL.h"
#include "host/host_alert.h"
#include "host/host_paths.h"
#include "host/host_settings.h"
#include "host/host_store.h"
#include "online/Network.h"
#include "purchase/InAppData.h"
#include "shell/CustomWrapper.h"
#include "shell/run_script.h"
#include "gamestate/gl/play_shop_fixture.h"
#include "support/fake_billing_server.h"
#include "touch/w_AdventureShop.h"
#include "touch/w_TouchUIView.h"

namespace gamestate_play_gem_purchase_test {

namespace {

constexpr int kPlay = 2, kMenu = 3;

class GemPurchaseScript : public testsupport::PlayShopTest {
protected:
    void SetUp() override {
        PlayShopTest::SetUp();
        testsupport::ShopCatalogue c;
        c.balance = 240;
        c.confirmBalance = 260;
        c.groups = {testsupport::ShopGroup{1, "Weapons", {{501, 7, 1, 30, "A short blade."}}}};
        shop = std::make_unique<testsupport::FakeShop>(c);
        Configure();
        LoadScript("gem_purchase.txt");
    }
    // The shop and billing servers, and the products file of the sample data in Library.
    void Configure() {
        PointAtShop();
        ASSERT_TRUE(host::settings_set(host::kSettingCaFile, billing.ca_file()));
        ASSERT_TRUE(host::settings_set(host::kSettingBillingHostLive, billing.host_port()));
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        std::filesystem::copy_file(std::filesystem::path(source != nullptr ? source : ".") / "data/store/StoreProducts.json",
                                   host::app_paths().library + "/" + host::kStoreProductsFile,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    static bool PendingOrder() { return NetworkStoreConfirm_Check() == 1; }
    std::vector<testsupport::ShopPacket> Sent(uint8_t command) {
        std::vector<testsupport::ShopPacket> out;
        for (const auto& p : shop->packets())
            if (p.command == command) out.push_back(p);
        return out;
    }
    // Waits (real time) for the billing log to be sent and answered, with the clock standing, so
    // that no frame runs while the server answers.
    bool BillingSettled(size_t requests) {
        return testsupport::PumpVirtual([&] {
            return billing.request_count() >= requests &&
                   !std::filesystem::exists(host::app_paths().documents + "/" + InAppData::kLogsFileName);
        });
    }

    testsupport::FakeBillingServer billing{true};
};

TEST_F(GemPurchaseScript, TheGemStoreSellsAPaidBoxAndACancelledOneChangesNothing) {
    DelegateCall_startClet();
    Play(105);
    ASSERT_EQ(GAMESTATE_nState, kMenu);
    ASSERT_EQ(TouchUIView_getState(), 10);
    EXPECT_EQ(g_NetStore.nGemBalance, 240u);

    // The gem store with the products file's prices.
    Play(135);
    ASSERT_EQ(adshopState, 1u);
    EXPECT_STREQ(Store_GetInfo(0, 0), "USD 1.99");
    EXPECT_STREQ(Store_GetInfo(0, 5), "USD 99.99");

    // Ordered, paid and confirmed: the new balance and the completion alert, no order left.
    Play(185);
    ASSERT_EQ(Sent(NETCMD_BUYMONEY).size(), 1u);
    ASSERT_EQ(Sent(NETCMD_BUYMONEY_CONFIRM).size(), 1u);
    EXPECT_EQ(g_NetStore.nGemBalance, 260u);
    EXPECT_FALSE(PendingOrder());
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(host::alerts_shown()[0].title, "Purchase complete");
    EXPECT_TRUE(BillingSettled(1));
    EXPECT_EQ(billing.pids(), std::vector<std::string>{"com.malvik.velmar3.woodtier2"});

    // The cancelled payment: no confirmation, the balance as it was, the game going on.
    Play(260);
    EXPECT_EQ(Sent(NETCMD_BUYMONEY).size(), 2u);
    EXPECT_EQ(Sent(NETCMD_BUYMONEY_CONFIRM).size(), 1u);
    EXPECT_EQ(g_NetStore.nGemBalance, 260u);
    EXPECT_EQ(NetworkStoreConfirm_Load()->state, 0) << "the order waits for the next one to replace it";
    EXPECT_EQ(gAppSleepInfo, 0);
    EXPECT_EQ(host::alerts_shown().size(), 1u);

    Play(300);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
}

TEST_F(GemPurchaseScript, ARunEndedAfterThePaymentIsConfirmedFirstAtTheNextVisit) {
    shop->SetHook([](const testsupport::ShopPacket& p, testsupport::ShopAction* a) {
        if (p.command != NETCMD_BUYMONEY_CONFIRM) return false;
        a->hold = true;  // the shop has the confirmation, but its answer never comes in this run
        return true;
    });
    DelegateCall_startClet();
    Play(185, [this] { return !Sent(NETCMD_BUYMONEY_CONFIRM).empty(); });
    ASSERT_EQ(Sent(NETCMD_BUYMONEY_CONFIRM).size(), 1u);
    ASSERT_TRUE(PendingOrder());
    ASSERT_EQ(NetworkStoreConfirm_Load()->state, 1);
    const std::string confirmation = Sent(NETCMD_BUYMONEY_CONFIRM)[0].body;

    // The next run over the same home, with a shop that answers.
    Network_Disonnect();
    Network_Reset();
    testsupport::ShopCatalogue c;
    c.balance = 240;
    c.confirmBalance = 260;
    shop = std::make_unique<testsupport::FakeShop>(c);
    Restart("gem_purchase.txt");
    Configure();
    DelegateCall_startClet();
    Play(105);
    const std::vector<uint8_t> commands = shop->commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], NETCMD_CONNECT);
    EXPECT_EQ(commands[1], NETCMD_BUYMONEY_CONFIRM) << "the paid order is confirmed before anything else";
    ASSERT_EQ(Sent(NETCMD_BUYMONEY_CONFIRM).size(), 1u);
    EXPECT_EQ(Sent(NETCMD_BUYMONEY_CONFIRM)[0].body, confirmation);
    EXPECT_EQ(g_NetStore.nGemBalance, 260u);
    EXPECT_FALSE(PendingOrder());
    // The gem store starting again brings no second confirmation.
    Play(135);
    EXPECT_EQ(Sent(NETCMD_BUYMONEY_CONFIRM).size(), 1u);
    EXPECT_EQ(g_NetStore.nGemBalance, 260u);
}

}  // namespace

}  // namespace gamestate_play_gem_purchase_test
