/*
 * Tests the in-app purchase flow through the RZ_Iap C entry points and StoreObserver against a
 * fake store, a billing log server and a file-backed purchase record. Initialize loads products
 * and reports the list; StoreStart must come before BuyItem. A paid purchase is written as a
 * record, reported as completed and finished with the store; the record stays until BuyFinish,
 * which removes it and sends one billing log. A record left behind is granted again at the next
 * start. Further tests cover restores, the localised restore message, the account hash, the hub id
 * conversion, what is kept out of the log, and kills while a purchase is recorded.
 */
#include "purchase/StoreObserver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/host_log.h"
#include "iap_fixture.h"
#include "support/crash_point.h"

namespace {

using iaptest::CountOf;
using iaptest::kSteel;
using iaptest::kWood;
using iaptest::reports;

TEST_F(IapTest, ASecondInitialisationAnswersZeroAndKeepsTheFirstCallback) {
    // The first initialisation returns 1 and the second returns 0; the second callback must never
    // be called.
    ASSERT_EQ(RZ_IapInitialize(iaptest::kIds, iaptest::Record), 1);
    EXPECT_EQ(RZ_IapInitialize(iaptest::kIds, [](int32_t, void*, void*) { FAIL() << "the second callback was used"; }), 0);
    ASSERT_TRUE(RunUntil([] { return CountOf(kIapProductList) == 1; }));
    // The product list: the file's products in request order, priced in their locales.
    EXPECT_EQ(reports()[0].prices,
              (std::vector<std::string>{"com.example.gems.wood=USD|1.99", "com.example.gems.steel=EUR|4,99"}));
    // After uninitialising, initialising returns 1 again.
    RZ_IapUninitialize();
    EXPECT_EQ(RZ_IapInitialize(iaptest::kIds, iaptest::Record), 1);
}

TEST_F(IapTest, BuyingBeforeTheStoreStartsOrWithoutTheProductFails) {
    ASSERT_EQ(RZ_IapInitialize(iaptest::kIds, iaptest::Record), 1);
    const Iap_ItemInfo wood{kWood, 1, "1", "k"};
    // Buying before StoreStart fails at once, inside the call.
    RZ_IapBuyItem(&wood);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].code, kIapFailed);
    EXPECT_EQ(reports()[0].text, "StoreStart First!!");
    ASSERT_TRUE(RunUntil([] { return CountOf(kIapProductList) == 1; }));
    RZ_IapStoreStart();
    const Iap_ItemInfo unknown{"com.example.gems.unknown", 1, "1", "k"};
    // An unknown product fails with the BuyItem error text and queues no payment.
    RZ_IapBuyItem(&unknown);
    EXPECT_EQ(reports().back().text, "Cannot find productid from appstore. Check appid, pid (BuyItem Error)");
    EXPECT_EQ(host::store_waiting_payments(), 0);

    // No products at all.
    StoreObserver::reset();
    WriteProducts("{\"products\": []}");
    ASSERT_EQ(RZ_IapInitialize(iaptest::kIds, iaptest::Record), 1);
    ASSERT_TRUE(RunUntil([] { return CountOf(kIapProductList) == 2; }));
    RZ_IapStoreStart();
    RZ_IapBuyItem(&wood);
    EXPECT_EQ(reports().back().text, "Cannot find productid from appstore. Check appid, pid (Initialize Error)");
}

TEST_F(IapTest, APaidPurchaseIsRecordedReportedAndLoggedWhenGranted) {
    Start();
    Buy(kWood, host::StoreOutcome::kPaid);
    ASSERT_EQ(reports().back().code, kIapCompleted);
    EXPECT_EQ(reports().back().pid, kWood);
    EXPECT_EQ(reports().back().quantity, 1);
    const std::string receipt = reports().back().text;
    EXPECT_FALSE(receipt.empty());
    // The record stands until the game has granted it; the store has forgotten the transaction.
    const auto pending = InAppData::loadData();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->transaction, receipt);
    EXPECT_EQ(pending->currency, "USD");
    EXPECT_EQ(pending->price, "1.99");
    EXPECT_EQ(pending->uid, 12345);
    EXPECT_FALSE(pending->state.has_value());
    // The store transaction is already finished although the game has not granted the purchase
    // yet.
    EXPECT_TRUE(host::store_unfinished_transactions().empty());

    // BuyFinish removes the record; Settle lets the billing log for the product go out, after
    // which the logs file is gone.
    RZ_IapBuyFinish();
    EXPECT_FALSE(InAppData::checkDBFile());
    Settle();
    EXPECT_EQ(billing.pids(), std::vector<std::string>{kWood});
    EXPECT_FALSE(Exists(InAppData::kLogsFileName));
    // A second finish for the same purchase logs nothing more.
    RZ_IapBuyFinish();
    Settle();
    EXPECT_EQ(billing.request_count(), 1u);
}

TEST_F(IapTest, CancelAndFailureReportTheirOwnCodes) {
    Start();
    Buy(kWood, host::StoreOutcome::kCancelled);
    EXPECT_EQ(reports().back().code, kIapCancelled);
    EXPECT_EQ(reports().back().pid, kWood);
    // A failure with store error 5 reports the host's text for that code.
    Buy(kSteel, host::StoreOutcome::kFailed, 5);
    EXPECT_EQ(reports().back().code, kIapFailed);
    EXPECT_EQ(reports().back().pid, kSteel);
    EXPECT_EQ(reports().back().text, host::store_error_text(5));
    // Neither leaves a record or an unfinished transaction.
    Settle();
    EXPECT_FALSE(InAppData::checkDBFile());
    EXPECT_TRUE(host::store_unfinished_transactions().empty());
    EXPECT_EQ(CountOf(kIapCompleted), 0);
}

TEST_F(IapTest, APendingPurchaseIsGrantedAgainAfterARestart) {
    Start();
    Buy(kSteel, host::StoreOutcome::kPaid);
    const std::string receipt = reports().back().text;
    // The record written by the paid purchase survives the restart.
    Restart();  // the game never said it granted the purchase

    Start();
    // The restore message once, and the purchase reported again.
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(host::alerts_shown()[0].title, "");
    EXPECT_EQ(host::alerts_shown()[0].message, "Failed to grant some items.\nThe process will restart.");
    EXPECT_EQ(host::alerts_shown()[0].buttons, std::vector<std::string>{"OK"});
    Settle();
    // The pending purchase is reported again with its original receipt.
    ASSERT_EQ(CountOf(kIapCompleted), 1);
    EXPECT_EQ(reports().back().pid, kSteel);
    EXPECT_EQ(reports().back().text, receipt);

    // A new purchase first grants the pending one again and is refused.
    const Iap_ItemInfo wood{kWood, 1, "1", "k"};
    // A buy while a record is pending reports that purchase again and refuses the new one, with no
    // second alert.
    RZ_IapBuyItem(&wood);
    EXPECT_EQ(CountOf(kIapCompleted), 2);
    EXPECT_EQ(reports().back().text, "Unfinished Buy Processing!!");
    EXPECT_EQ(host::alerts_shown().size(), 1u);

    RZ_IapBuyFinish();
    // Once the grant is finished, the buy reaches the store and waits for its outcome.
    RZ_IapBuyItem(&wood);  // waits for its outcome now
    EXPECT_EQ(host::store_waiting_payments(), 1);
}

TEST_F(IapTest, TheRestoreMessageFollowsTheLanguage) {
    const struct {
        const char* language;
        const char* message;
        const char* button;
    } cases[] = {
        {"ko-KR", "지급되지 않은 상품이 있습니다.\n재 지급을 시도합니다.", "확인"},
        {"fr-FR", "Echec de lattribution de certains objets.\nLe processus va recommencer.", "OK"},
        {"zh-Hant-TW", "商品未成功給付，\n將嘗試重新領取。", "確認"},
        {"pt-BR", "Failed to grant some items. The process will restart.", "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        host::device_profile_mut().preferred_language = c.language;
        EXPECT_EQ(StoreObserver::getRestoreMessage(), c.message);
        EXPECT_EQ(StoreObserver::getOKButtonText(), c.button);
    }
}

TEST_F(IapTest, AccountNamesHashInEightGroups) {
    // The digest is shown as eight dash-separated groups of eight hex digits; no name gives no
    // value.
    EXPECT_EQ(StoreObserver::hashedValueForAccountName(std::string()),
              "e3b0c442-98fc1c14-9afbf4c8-996fb924-27ae41e4-649b934c-a495991b-7852b855");
    EXPECT_EQ(StoreObserver::hashedValueForAccountName(std::string("abc")),
              "ba7816bf-8f01cfea-414140de-5dae2223-b00361a3-96177a9c-b410ff61-f20015ad");
    EXPECT_EQ(StoreObserver::hashedValueForAccountName(std::nullopt), std::nullopt);
}

TEST_F(IapTest, TheHubIdBecomesANumberByACheckedConversion) {
    const struct {
        const char* text;
        std::optional<int64_t> number;
    } cases[] = {
        {"12345", 12345},
        {"  42abc", 42},
        {"-7", -7},
        {"", 0},
        {"user", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    // Leading spaces are skipped and trailing text ignored, text without digits gives 0, and
    // values outside the int64_t range give no value.
    for (const auto& c : cases) EXPECT_EQ(StoreObserver::leadingNumber(c.text), c.number) << c.text;
}

TEST_F(IapTest, NeitherTheReceiptNorTheDeviceIsLogged) {
    std::string log;
    host::log_capture(&log);
    host::device_profile_mut().mac_address = "0a:1b:2c:3d:4e:5f";
    // An empty live billing host makes the log send fail, so the failure path writes to the log
    // too.
    ASSERT_TRUE(host::settings_set(host::kSettingBillingHostLive, ""));  // the log send fails
    Start();
    Buy(kWood, host::StoreOutcome::kPaid);
    const std::string receipt = reports().back().text;
    RZ_IapBuyFinish();
    Settle();
    Restart();
    // A damaged record file at the next start is also exercised for what gets logged.
    home.write("Documents/NRVCommon.archive", "damaged");
    Start();
    Settle();
    host::log_capture(nullptr);
    EXPECT_NE(log, "");
    // Neither the receipt nor the MAC address, in either case, may appear in the captured log.
    EXPECT_EQ(log.find(receipt), std::string::npos);
    EXPECT_EQ(log.find("100000000042"), std::string::npos);
    EXPECT_EQ(log.find("0A:1B:2C"), std::string::npos);
    EXPECT_EQ(log.find("0a:1b:2c"), std::string::npos);
}

TEST_F(IapTest, ARestoreHoldsTheLastRestoredPurchaseAndEndsWithCodeSix) {
    Start();
    std::vector<std::string> receipts;
    for (const char* pid : {kWood, kSteel}) {
        Buy(pid, host::StoreOutcome::kPaid);
        receipts.push_back(reports().back().text);
        RZ_IapBuyFinish();
    }
    Settle();
    const size_t logged = billing.request_count();
    reports().clear();

    // Restores for uid "777" after two granted purchases.
    StoreObserver::shared()->restoreItem("777");
    ASSERT_TRUE(RunUntil([] { return !reports().empty(); }));
    Settle();
    // Restored transactions give no completed report, only the final code.
    ASSERT_EQ(reports().size(), 1u);  // no grant for restored transactions, only the end
    EXPECT_EQ(reports()[0].code, kIapRestored);
    EXPECT_EQ(reports()[0].pid, "");
    EXPECT_EQ(reports()[0].text, "");
    const auto& record = StoreObserver::shared()->inAppData;
    // The record holds the last restored purchase, steel in EUR, with a transaction that differs
    // from the receipt reported at purchase.
    EXPECT_EQ(record->uid, 777);
    EXPECT_EQ(record->pid, kSteel);
    EXPECT_EQ(record->currency, "EUR");
    EXPECT_EQ(record->price, "4,99");
    ASSERT_TRUE(record->transaction.has_value());
    EXPECT_FALSE(record->transaction->empty());
    EXPECT_NE(*record->transaction, receipts[1]);
    // Finished with the store; no pending record, nothing logged.
    EXPECT_TRUE(host::store_unfinished_transactions().empty());
    // The restored transactions are finished, no record is written and no billing log is sent.
    EXPECT_FALSE(InAppData::checkDBFile());
    EXPECT_EQ(billing.request_count(), logged);
}

TEST_F(IapTest, ARestoreEndsWithCodeSevenWhenNothingComesBack) {
    ASSERT_EQ(RZ_IapInitialize(iaptest::kIds, iaptest::Record), 1);
    ASSERT_TRUE(RunUntil([] { return CountOf(kIapProductList) == 1; }));
    // Each restore must end with exactly one report, kIapNotRestored.
    auto restore = [&] {
        reports().clear();
        StoreObserver::shared()->restoreItem("1");
        EXPECT_TRUE(RunUntil([] { return !reports().empty(); }));
        Settle();
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_EQ(reports()[0].code, kIapNotRestored);
    };
    {
        SCOPED_TRACE("the store is not started");
        restore();
    }
    RZ_IapStoreStart();
    {
        SCOPED_TRACE("nothing was bought");
        restore();
    }
    Buy(kWood, host::StoreOutcome::kPaid);
    const std::string receipt = reports().back().text;
    {
        // A restore leaves a pending purchase's record and in-memory transaction in place;
        // finishing it then sends the wood log.
        SCOPED_TRACE("a purchase waits to be granted");
        restore();
        const auto pending = InAppData::loadData();
        ASSERT_NE(pending, nullptr);
        EXPECT_EQ(pending->transaction, receipt);
        EXPECT_EQ(StoreObserver::shared()->inAppData->transaction, receipt);
        RZ_IapBuyFinish();
        Settle();
        EXPECT_EQ(billing.pids(), std::vector<std::string>{kWood});
    }
    {
        SCOPED_TRACE("the restore fails");
        // A restore failing with store error 3 also ends with kIapNotRestored and leaves no
        // unfinished transaction.
        host::store_fail_next_restore(3);
        restore();
        EXPECT_TRUE(host::store_unfinished_transactions().empty());
    }
}

// A completed payment whose record cannot be written is reported as a failure and left with the
// store, which delivers it again at the next start.
TEST_F(IapTest, ARecordThatCannotBeWrittenLeavesThePaymentWithTheStore) {
    Start();
    // A directory at the record's path makes the record unwritable.
    std::filesystem::create_directory(home.path() + "/Documents/NRVCommon.archive");  // blocks the file
    Buy(kWood, host::StoreOutcome::kPaid);
    EXPECT_EQ(reports().back().code, kIapFailed);
    EXPECT_EQ(reports().back().text, "The purchase could not be recorded; it will be delivered again.");
    ASSERT_EQ(host::store_unfinished_transactions().size(), 1u);
    EXPECT_EQ(CountOf(kIapCompleted), 0);

    std::filesystem::remove(home.path() + "/Documents/NRVCommon.archive");
    // With the path freed, starting the store delivers the payment again; it is recorded and
    // reported as completed.
    RZ_IapStoreStart();
    ASSERT_TRUE(RunUntil([] { return CountOf(kIapCompleted) == 1; }));
    EXPECT_EQ(reports().back().pid, kWood);
    const auto pending = InAppData::loadData();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->transaction, reports().back().text);
    EXPECT_TRUE(host::store_unfinished_transactions().empty());
}

// A kill at any point of recording a completed purchase leaves it to be granted once at the next
// start: the record is written before the store is told the transaction is finished.
TEST_F(IapTest, AKillWhileAPurchaseCompletesNeverLosesItNorGrantsItTwice) {
    ASSERT_EQ(RZ_IapInitialize(iaptest::kIds, iaptest::Record), 1);
    ASSERT_TRUE(RunUntil([] { return CountOf(kIapProductList) == 1; }));
    host::StoreTransaction paid;
    paid.id = "1000000001";
    paid.product = kWood;
    paid.quantity = 1;
    paid.state = host::kStorePurchased;
    paid.receipt = "eyJ0cmFuc2FjdGlvbl9pZCI6IjEwMDAwMDAwMDEifQ==";
    // The first callable sets up a fresh run with the paid transaction in the store file, the
    // second is the step interrupted at each point, and the third checks the outcome under a
    // label. More than one point must be found.
    const int points = testsupport::KillAtEveryPoint(
        [&] {
            InAppData::removeDataFile();
            const std::string text = host::store_transactions_text({paid});
            home.write(std::string("Library/") + host::kStoreTransactionsFile, text);
            host::store_reset();
            StoreObserver::reset();  // the run that is killed starts afresh
            ASSERT_EQ(RZ_IapInitialize(iaptest::kIds, iaptest::Record), 1);
        },
        [&] { StoreObserver::shared()->store_updated_transactions(host::store_unfinished_transactions()); },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            host::store_reset();
            const auto pending = InAppData::loadData();
            const bool in_store = !host::store_unfinished_transactions().empty();
            // At every kill point the purchase is held either as a record with its receipt or as
            // an unfinished store transaction.
            EXPECT_TRUE((pending && pending->transaction == paid.receipt) || in_store);

            // The next run grants it exactly once.
            StoreObserver::reset();
            reports().clear();
            host::alerts_reset();
            host::store_reset();
            // The game grants at once, inside the report, as the gem glue does.
            ASSERT_EQ(RZ_IapInitialize(iaptest::kIds,
                                       [](int32_t code, void* info, void* text) {
                                           iaptest::Record(code, info, text);
                                           if (code == kIapCompleted) RZ_IapBuyFinish();
                                       }),
                      1);
            ASSERT_TRUE(RunUntil([] { return CountOf(kIapProductList) == 1; }));
            const size_t logged = billing.request_count();
            RZ_IapStoreStart();
            Settle();
            EXPECT_EQ(CountOf(kIapCompleted), 1);
            EXPECT_EQ(reports().back().text, paid.receipt);
            EXPECT_TRUE(host::store_unfinished_transactions().empty());
            EXPECT_FALSE(InAppData::checkDBFile());
            // Exactly one completed report, one billing log and no record or unfinished
            // transaction afterwards.
            EXPECT_EQ(billing.request_count(), logged + 1);
        });
    EXPECT_GT(points, 1);
}

}  // namespace
