/*
 * Tests the host store: checking product files, writing prices in a locale, answering product
 * requests, and the payment, finish and restore life of transactions, which the store keeps in a
 * file under the test home's Library folder. Each test starts with the store, run loop and paths
 * reset, and with paths rooted in a fresh temporary home. Observers hear about transactions
 * through a Recorder, and request callbacks and restore ends arrive on loop turns driven by Pump.
 * A restart is modelled by resetting the store and loop while the home folder and its files stay.
 */
#include "host/host_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "support/crash_point.h"
#include "support/temp_dir.h"

namespace host_store_test {

namespace {

// Keeps a copy of every transaction update in arrival order, and one line per restore end, so
// tests can check both the order and the counts of what the store reported.
class Recorder : public host::StoreTransactionObserver {
public:
    void store_updated_transactions(const std::vector<host::StoreTransaction>& transactions) override {
        for (const auto& t : transactions) seen.push_back(t);
    }
    void store_restore_finished() override { ends.push_back("finished"); }
    void store_restore_failed(int error_code, const std::string& error_text) override {
        // Builds "failed <code>: <text>" so a test can compare it with the error code and
        // store_error_text.
        ends.push_back("failed " + std::to_string(error_code) + ": " + error_text);
    }
    std::vector<std::string> ends;
    std::vector<host::StoreTransaction> seen;
    // Counts updates, not transactions: a payment reported as purchasing and then purchased adds
    // one to each state.
    int count(int state) const {
        int n = 0;
        for (const auto& t : seen) n += t.state == state ? 1 : 0;
        return n;
    }
};

// Each test gets an empty store in its own temporary home; Reset runs before paths_init so
// anything a previous test left is cleared before the new home is set.
class HostStore : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        ASSERT_TRUE(host::paths_init(home.path()));
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        host::store_reset();
        host::loop_reset();
        host::paths_reset();
    }
    // Five loop turns with 0 let work queued by a turn, and work that work queues, be delivered; a
    // longer chain would not finish within one Pump.
    static void Pump() {
        for (int i = 0; i < 5; ++i) host::run_once(0);
    }
    // The transactions file relative to the home; tests read it back or overwrite it to check what
    // survives a restart.
    std::string StoreFile() const { return std::string("Library/") + host::kStoreTransactionsFile; }
    testsupport::TempDir home;
};

// A products file is accepted only if every entry passes; each bad case breaks one field of an
// otherwise valid entry, or the whole text, and must fail with a nonempty error.
TEST_F(HostStore, ProductsFilesAreCheckedWhole) {
    const std::string good =
        "{\"products\": [{\"id\": \"a\", \"price\": \"1.99\", \"currency\": \"USD\", \"locale\": \"en_US\","
        " \"title\": \"A\", \"description\": \"d\"}]}";
    // The error argument is optional: the good case passes none.
    const auto products = host::store_parse_products(good);
    ASSERT_TRUE(products);
    ASSERT_EQ(products->size(), 1u);
    EXPECT_EQ((*products)[0].title, "A");

    const struct {
        const char* name;
        std::string text;
    } bad[] = {
        {"not JSON", "{"},
        {"no list", "{\"items\": []}"},
        {"empty id", "{\"products\": [{\"id\": \"\", \"price\": \"1\", \"currency\": \"USD\", \"locale\": \"\", \"title\": \"\", \"description\": \"\"}]}"},
        {"price with a sign", "{\"products\": [{\"id\": \"a\", \"price\": \"-1\", \"currency\": \"USD\", \"locale\": \"\", \"title\": \"\", \"description\": \"\"}]}"},
        {"price as a number", "{\"products\": [{\"id\": \"a\", \"price\": 1.99, \"currency\": \"USD\", \"locale\": \"\", \"title\": \"\", \"description\": \"\"}]}"},
        {"lower-case currency", "{\"products\": [{\"id\": \"a\", \"price\": \"1\", \"currency\": \"usd\", \"locale\": \"\", \"title\": \"\", \"description\": \"\"}]}"},
        {"no title", "{\"products\": [{\"id\": \"a\", \"price\": \"1\", \"currency\": \"USD\", \"locale\": \"\", \"description\": \"\"}]}"},
        {"too long", std::string(host::kStoreMaxFileBytes + 1, ' ')},
    };
    for (const auto& c : bad) {
        std::string error;
        // The case name goes into the failure message so the failing case can be told apart.
        EXPECT_FALSE(host::store_parse_products(c.text, &error)) << c.name;
        EXPECT_NE(error, "") << c.name;
    }
}

// In these cases the digits stay as written and only the decimal separator follows the locale: a
// comma for de_DE and fr-FR, a dot for en_US, ja_JP and an empty locale; the hyphenated name is
// read like an underscore one.
TEST_F(HostStore, PricesAreWrittenInTheirLocale) {
    const struct {
        const char* locale;
        const char* text;
    } cases[] = {{"en_US", "1.99"}, {"de_DE", "1,99"}, {"fr-FR", "1,99"}, {"ja_JP", "1.99"}, {"", "1.99"}};
    for (const auto& c : cases) {
        host::StoreProduct p;
        p.price = "1.99";
        p.locale = c.locale;
        EXPECT_EQ(host::store_price_in_locale(p), c.text) << c.locale;
    }
}

// The file lists b before a, but the answer follows the request's order, giving "a", "b", and the
// unknown "x" comes back as missing.
TEST_F(HostStore, ProductRequestsAnswerOnTheLoopWithTheFileProducts) {
    home.write(std::string("Library/") + host::kStoreProductsFile,
               "{\"products\": [{\"id\": \"b\", \"price\": \"2\", \"currency\": \"JPY\", \"locale\": \"ja_JP\","
               " \"title\": \"B\", \"description\": \"\"}, {\"id\": \"a\", \"price\": \"1\", \"currency\": \"USD\","
               " \"locale\": \"en_US\", \"title\": \"A\", \"description\": \"\"}]}");
    std::vector<std::string> got, invalid;
    bool answered = false;
    host::store_request_products({"a", "x", "b"}, [&](const auto& products, const auto& missing) {
        for (const auto& p : products) got.push_back(p.id);
        invalid = missing;
        answered = true;
    });
    // The callback is not run inside the request call.
    EXPECT_FALSE(answered);
    Pump();
    ASSERT_TRUE(answered);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(invalid, std::vector<std::string>{"x"});
}

// With no outcome set a payment reports purchasing and then waits; outcomes set later are used in
// order, one per payment.
TEST_F(HostStore, PaymentsWaitForTheirOutcome) {
    auto observer = std::make_shared<Recorder>();
    host::store_add_observer(observer);
    host::store_add_payment("a", 1, "user");
    Pump();
    EXPECT_EQ(observer->count(host::kStorePurchasing), 1);
    EXPECT_EQ(host::store_waiting_payments(), 1);

    host::store_set_outcome(host::StoreOutcome::kPaid);
    host::store_set_outcome(host::StoreOutcome::kCancelled);  // kept for the next payment
    host::store_add_payment("b", 2, "user");
    Pump();
    ASSERT_EQ(observer->count(host::kStorePurchased), 1);
    ASSERT_EQ(observer->count(host::kStoreFailed), 1);
    const auto& paid = observer->seen[1];  // purchasing a, paid a, purchasing b, cancelled b
    EXPECT_EQ(paid.product, "a");
    EXPECT_EQ(paid.application_username, "user");
    EXPECT_NE(paid.receipt.find("eyJ0cmFuc2FjdGlvbl9pZCI6"), std::string::npos);  // {"transaction_id":
    const auto& cancelled = observer->seen.back();
    EXPECT_EQ(cancelled.product, "b");
    // A cancelled payment ends in the failed state and carries the cancelled error code.
    EXPECT_EQ(cancelled.error_code, host::kStoreErrorCancelled);
    // Paid and cancelled transactions both stay unfinished until the app finishes them.
    EXPECT_EQ(host::store_unfinished_transactions().size(), 2u);
    EXPECT_TRUE(host::store_finish_transaction(paid.id));
    // A second finish of the same id finds nothing and returns false.
    EXPECT_FALSE(host::store_finish_transaction(paid.id));
    EXPECT_EQ(host::store_unfinished_transactions().size(), 1u);
}

// An unfinished transaction is kept in the transactions file and, after a restart, is sent to a
// newly added observer with the same id and receipt.
TEST_F(HostStore, UnfinishedTransactionsComeAgainAfterARestart) {
    host::store_set_outcome(host::StoreOutcome::kPaid);
    host::store_add_payment("a", 1, "");
    const auto before = host::store_unfinished_transactions();
    ASSERT_EQ(before.size(), 1u);
    // Store and loop are reset but paths are not, so the new store reads the same home.
    host::store_reset();
    host::loop_reset();

    auto observer = std::make_shared<Recorder>();
    host::store_add_observer(observer);
    Pump();
    ASSERT_EQ(observer->seen.size(), 1u);
    EXPECT_EQ(observer->seen[0].id, before[0].id);
    EXPECT_EQ(observer->seen[0].receipt, before[0].receipt);
    // Ids go on where the last run stopped.
    host::store_set_outcome(host::StoreOutcome::kPaid);
    host::store_add_payment("a", 1, "");
    // A new payment after the restart gets an id different from the remembered one.
    EXPECT_NE(host::store_unfinished_transactions().back().id, before[0].id);
    // A file that cannot be read holds nothing and is left alone.
    host::store_reset();
    home.write(StoreFile(), "{\"transactions\": 5}");
    EXPECT_TRUE(host::store_unfinished_transactions().empty());
    EXPECT_EQ(home.read(StoreFile()), "{\"transactions\": 5}");
}

// Paid, cancelled, paid: each outcome is set just before its payment, so all three transactions
// exist without a loop turn.
TEST_F(HostStore, ARestoreBringsBackTheFinishedPurchasesOnce) {
    for (const auto outcome : {host::StoreOutcome::kPaid, host::StoreOutcome::kCancelled, host::StoreOutcome::kPaid}) {
        host::store_set_outcome(outcome);
        host::store_add_payment(outcome == host::StoreOutcome::kPaid ? "gems" : "cancelled", 2, "user");
    }
    // Finished: the first purchase and the cancel; the second purchase stays unfinished.
    const auto made = host::store_unfinished_transactions();
    // The three transactions are in the order they were made.
    ASSERT_EQ(made.size(), 3u);
    ASSERT_TRUE(host::store_finish_transaction(made[0].id));
    ASSERT_TRUE(host::store_finish_transaction(made[1].id));
    // Only the finished paid transaction counts as a finished purchase; the finished cancel adds
    // none and the unfinished second purchase is not included.
    ASSERT_EQ(host::store_finished_purchases().size(), 1u);

    // Remembered across a restart.
    host::store_reset();
    host::loop_reset();
    auto observer = std::make_shared<Recorder>();
    host::store_add_observer(observer);
    Pump();
    // The replay of the still-unfinished second purchase is dropped so that only the restore's
    // updates are counted.
    observer->seen.clear();
    host::store_restore_completed_transactions();
    EXPECT_TRUE(observer->ends.empty());  // answers come on the loop
    Pump();
    // One restored update, for the one finished purchase.
    ASSERT_EQ(observer->count(host::kStoreRestored), 1);
    const auto restored = observer->seen.back();
    EXPECT_EQ(restored.product, "gems");
    EXPECT_EQ(restored.quantity, 2);
    // The restored copy is a new transaction with its own id and receipt, linked back to the
    // purchase by original_id.
    EXPECT_EQ(restored.original_id, made[0].id);
    EXPECT_NE(restored.id, made[0].id);
    EXPECT_NE(restored.receipt, made[0].receipt);
    EXPECT_EQ(observer->ends, std::vector<std::string>{"finished"});

    // Not finished, the restored copy comes again as it is; finished, it is not remembered twice.
    host::store_restore_completed_transactions();
    Pump();
    // Two across both restores, since seen was not cleared; the second restore repeats the first
    // copy's id.
    ASSERT_EQ(observer->count(host::kStoreRestored), 2);
    EXPECT_EQ(observer->seen.back().id, restored.id);
    // Unfinished now: the second paid purchase and the restored copy.
    EXPECT_EQ(host::store_unfinished_transactions().size(), 2u);
    EXPECT_TRUE(host::store_finish_transaction(restored.id));
    // Finishing the restored copy leaves the count of finished purchases at one.
    EXPECT_EQ(host::store_finished_purchases().size(), 1u);

    // Arms one failure with code 7: the restore then reports no transactions and ends with the
    // code and store_error_text(7).
    host::store_fail_next_restore(7);
    host::store_restore_completed_transactions();
    Pump();
    EXPECT_EQ(observer->count(host::kStoreRestored), 2);
    EXPECT_EQ(observer->ends.back(), "failed 7: " + host::store_error_text(7));
    // Only the next restore fails.
    host::store_restore_completed_transactions();
    Pump();
    // One more restored update, so restores work again after the failure.
    EXPECT_EQ(observer->count(host::kStoreRestored), 3);
    EXPECT_EQ(observer->ends.back(), "finished");
}

// The first lambda leaves a transactions file holding only "old", the second adds "new", and the
// third checks what a fresh store reads back: "old" first, then "new" either whole as the second
// entry or absent.
TEST_F(HostStore, TheTransactionsFileSurvivesACrashWhileItIsReplaced) {
    const int points = testsupport::KillAtEveryPoint(
        [&] {
            host::store_reset();
            // Removing the file first makes "old" the only transaction whatever an earlier run
            // left.
            std::remove(home.file(StoreFile()).c_str());
            host::store_set_outcome(host::StoreOutcome::kPaid);
            host::store_add_payment("old", 1, "");
            // Resetting after the payment makes the check read the file, not the memory of this
            // store.
            host::store_reset();
        },
        [&] {
            host::store_set_outcome(host::StoreOutcome::kPaid);
            host::store_add_payment("new", 1, "");
        },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            host::store_reset();
            const auto now = host::store_unfinished_transactions();
            // One entry means the replacement did not land, two that it did; any other count
            // fails.
            ASSERT_TRUE(now.size() == 1 || now.size() == 2);
            EXPECT_EQ(now[0].product, "old");
            if (now.size() == 2) {
                EXPECT_EQ(now[1].product, "new");
            }
        });
    // At least one point was run, so the checks above were made.
    EXPECT_GT(points, 0);
}

}  // namespace

namespace {

// The sample products file in the source tree parses, and its six products come out in file order,
// each priced in USD with a dot separator.
TEST(HostStoreSample, TheSampleProductsFileSellsTheSixGemBoxes) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    // The source folder comes from the environment; without it the test fails rather than being
    // skipped.
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/data/store/StoreProducts.json");
    // Reads the whole file; a missing file gives empty text, which fails to parse and shows the
    // error.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto products = host::store_parse_products(text, &error);
    ASSERT_TRUE(products) << error;
    std::vector<std::string> ids;
    // Id, currency and the locale price are joined so one comparison checks all three for each
    // product.
    for (const auto& p : *products) ids.push_back(p.id + " " + p.currency + "|" + host::store_price_in_locale(p));
    EXPECT_EQ(ids, (std::vector<std::string>{
                       "com.malvik.velmar3.woodtier2 USD|1.99", "com.malvik.velmar3.steel_tier5 USD|4.99",
                       "com.malvik.velmar3.goldtier10 USD|9.99", "com.malvik.velmar3.firetier30 USD|29.99",
                       "com.malvik.velmar3.thundertier50 USD|49.99", "com.malvik.velmar3.suntier60 USD|99.99"}));
}

}  // namespace

}  // namespace host_store_test
