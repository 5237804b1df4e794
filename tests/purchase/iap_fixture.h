// The purchase module's tests: a home folder with a bundle and a products file, a device with an
// id, the billing log hosts pointing at a fake billing server, a simulated store with nothing
// waiting, and a callback that records what the module reports.
#pragma once
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "account/ActiveUser.h"
#include "account/NRVCommonData.h"
#include "host/host_alert.h"
#include "host/host_defaults.h"
#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_store.h"
#include "main_loop_wait.h"
#include "purchase/InAppData.h"
#include "purchase/StoreObserver.h"
#include "support/fake_billing_server.h"
#include "support/stored_did.h"
#include "support/bundle_info.h"
#include "support/temp_dir.h"

namespace iaptest {

// One report of the module.
struct Report {
    int32_t code = 0;
    std::string pid;
    int32_t quantity = 0;
    std::string text;
    std::vector<std::string> prices;  // code 1: the price texts
};

inline std::vector<Report>& reports() {
    static std::vector<Report> r;
    return r;
}

inline void Record(int32_t code, void* info, void* text) {
    Report r;
    r.code = code;
    if (code == kIapProductList) {
        const int32_t count = *static_cast<int32_t*>(info);
        const auto* list = static_cast<const RZ_IapProductInfo*>(text);
        for (int32_t i = 0; i < count; ++i) r.prices.push_back(std::string(list[i].productId) + "=" + list[i].price);
    } else {
        if (const auto* item = static_cast<const Iap_ItemInfo*>(info)) {
            r.pid = item->pid ? item->pid : "";
            r.quantity = item->quantity;
        }
        if (text) r.text = static_cast<const char*>(text);
    }
    reports().push_back(r);
}

inline int CountOf(int32_t code) {
    int n = 0;
    for (const auto& r : reports()) n += r.code == code ? 1 : 0;
    return n;
}

constexpr const char* kWood = "com.example.gems.wood";
constexpr const char* kSteel = "com.example.gems.steel";
inline const char* const kIds[] = {kWood, kSteel, "com.example.gems.unknown", nullptr};

}  // namespace iaptest

class IapTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        testsupport::WriteBundleInfo(home);
        ASSERT_TRUE(host::paths_init(home.path()));
        testsupport::StoreDid("100000000042");
        WriteProducts(
            "{\"products\": ["
            "{\"id\": \"com.example.gems.wood\", \"price\": \"1.99\", \"currency\": \"USD\", \"locale\": \"en_US\","
            " \"title\": \"Wooden box\", \"description\": \"16 gems\"},"
            "{\"id\": \"com.example.gems.steel\", \"price\": \"4.99\", \"currency\": \"EUR\", \"locale\": \"de_DE\","
            " \"title\": \"Steel box\", \"description\": \"40 gems\"}]}");
        ASSERT_TRUE(host::settings_set(host::kSettingCaFile, billing.ca_file()));
        ASSERT_TRUE(host::settings_set(host::kSettingBillingHostLive, billing.host_port()));
        NRVCommonData::setServerState(NRVServerStateLive);
    }
    void TearDown() override { Reset(); }

    static void Reset() {
        // First, as the device id lookup on its queue reads the settings and the paths.
        ActiveUser::reset();
        StoreObserver::reset();
        iaptest::reports().clear();
        host::store_reset();
        host::alerts_reset();
        NRVCommonData::reset();
        host::defaults_reset();
        host::settings_reset();
        host::http_reset();
        host::loop_reset();
        host::device_profile_reset();
        host::paths_reset();
    }

    // A new run of the app over the same home: everything in memory is gone, the files stay.
    void Restart() {
        StoreObserver::reset();
        host::store_reset();
        host::alerts_reset();
        host::loop_reset();
        iaptest::reports().clear();
    }

    void WriteProducts(const std::string& text) { home.write("Library/" + std::string(host::kStoreProductsFile), text); }

    static bool RunUntil(const std::function<bool()>& done) { return purchasetest::RunUntil(done); }
    // Runs the loop until the module's log sends have ended and nothing is left to do.
    static void Settle() {
        purchasetest::Settle();
        if (auto o = StoreObserver::shared())
            if (auto q = o->existingSenderQueue()) RunUntil([&] { return q->operationCount() == 0; });
        for (int i = 0; i < 5; ++i) host::run_once(0.01);
    }

    // Initialises the module and starts the store once the product list has come.
    void Start() {
        ASSERT_EQ(RZ_IapInitialize(iaptest::kIds, iaptest::Record), 1);
        ASSERT_TRUE(RunUntil([] { return iaptest::CountOf(kIapProductList) == 1; }));
        RZ_IapStoreStart();
    }

    // Buys a product with the outcome given beforehand and waits for its report.
    void Buy(const char* pid, host::StoreOutcome outcome, int code = 0) {
        host::store_set_outcome(outcome, code);
        const size_t before = iaptest::reports().size();
        const Iap_ItemInfo item{pid, 1, "12345", "order"};
        RZ_IapBuyItem(&item);
        ASSERT_TRUE(RunUntil([&] { return iaptest::reports().size() > before; }));
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(home.path() + "/Documents/" + name); }

    testsupport::TempDir home;
    testsupport::FakeBillingServer billing{true};
};
