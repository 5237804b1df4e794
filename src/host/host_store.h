// The application store as a simulation: products come from a JSON file in the home's Library
// folder, payments wait for an outcome that a test or the run script gives (paid, failed with a
// code, cancelled), and a paid or failed transaction stays in a file of unfinished transactions
// until its observer finishes it, so that it is delivered again when an observer is added after a
// restart. Finished purchases are remembered, so that a restore of completed transactions brings
// them back. Answers come on the main run loop, never inside the call that asked.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The products file in the Library folder and the unfinished transactions beside it.
inline constexpr const char* kStoreProductsFile = "StoreProducts.json";
inline constexpr const char* kStoreTransactionsFile = "StoreTransactions.json";
// Either file longer than this is not read.
inline constexpr size_t kStoreMaxFileBytes = 256 * 1024;

struct StoreProduct {
    std::string id;
    std::string price;     // a decimal number with "." as its separator: "1.99"
    std::string currency;  // ISO 4217 code: "USD"
    std::string locale;    // the price's locale: "en_US"
    std::string title;
    std::string description;
};

// The products of a products file's text: {"products": [{"id", "price", "currency", "locale",
// "title", "description"}, ...]}, every field a text. Nothing, with the reason in *error, for text
// that is not such a document, an empty id, a price that is not a decimal number, a currency that
// is not three capital letters, more than 64 products or a field longer than 1024 bytes.
std::optional<std::vector<StoreProduct>> store_parse_products(const std::string& text, std::string* error = nullptr);
// The price as a decimal number in its locale: the separator is "," for the languages that write
// it so (de, fr, es, it, pt, ru, nl, tr, sv, da, nb, fi, pl, id), "." otherwise.
std::string store_price_in_locale(const StoreProduct& product);

// The products of the request's ids that the products file holds, in request order, and the ids
// it does not; a missing or unreadable file holds none.
using StoreProductsHandler =
    std::function<void(const std::vector<StoreProduct>& products, const std::vector<std::string>& invalid)>;
void store_request_products(const std::vector<std::string>& ids, StoreProductsHandler handler);

enum StoreTransactionState : int {
    kStorePurchasing = 0,
    kStorePurchased = 1,
    kStoreFailed = 2,
    kStoreRestored = 3,
    kStoreDeferred = 4,
};
// The error code of a payment the player cancelled.
inline constexpr int kStoreErrorCancelled = 2;

struct StoreTransaction {
    std::string id;
    std::string product;
    int32_t quantity = 1;
    std::string application_username;
    int state = kStorePurchasing;
    int error_code = 0;       // failed transactions
    std::string error_text;   // failed transactions
    std::string receipt;      // purchased transactions: Base64 of {"transaction_id", "product", "time"}
    int64_t time_ms = 0;
    std::string original_id;  // restored transactions: the purchase restored
};

// The transaction observer: told of every change of a payment, on the main run loop.
class StoreTransactionObserver {
public:
    virtual ~StoreTransactionObserver() = default;
    virtual void store_updated_transactions(const std::vector<StoreTransaction>& transactions) = 0;
    // The end of a restore of completed transactions, after its restored transactions.
    virtual void store_restore_finished() {}
    virtual void store_restore_failed(int error_code, const std::string& error_text) {
        (void)error_code;
        (void)error_text;
    }
};

// Adds an observer (kept weakly); every unfinished paid or failed transaction is delivered to it.
void store_add_observer(const std::shared_ptr<StoreTransactionObserver>& observer);
void store_remove_observer(const StoreTransactionObserver* observer);
// Queues a payment: observers hear of it as purchasing, then of its outcome once one is given.
void store_add_payment(const std::string& product, int32_t quantity, const std::string& application_username);
// Finishes a transaction: it leaves the unfinished file and is never delivered again. False for an
// unknown id or when the file cannot be replaced (the transaction then stays unfinished).
bool store_finish_transaction(const std::string& id);

// Restores the completed purchases: each finished purchase comes to the observers again as a new
// transaction in state restored (unfinished until it is finished in its turn), then the end of the
// restore. The store remembers the last 256 finished purchases.
void store_restore_completed_transactions();
// The next restore fails with this error code and restores nothing.
void store_fail_next_restore(int error_code);
// The finished purchases a restore brings back, oldest first.
std::vector<StoreTransaction> store_finished_purchases();

// Outcomes of payments, applied to the oldest waiting payment or kept for the next one.
enum class StoreOutcome { kPaid, kFailed, kCancelled };
void store_set_outcome(StoreOutcome outcome, int error_code = 0);
// Payments waiting for an outcome.
int store_waiting_payments();
// The unfinished transactions as they stand.
std::vector<StoreTransaction> store_unfinished_transactions();
// The transactions file's lists: the unfinished transactions and the finished purchases.
inline constexpr const char* kStoreUnfinishedList = "transactions";
inline constexpr const char* kStoreFinishedList = "finished";
// The transactions of one list of a transactions file's text (a missing finished list is empty);
// nothing for a text that is not such a file.
std::optional<std::vector<StoreTransaction>> store_parse_transactions(const std::string& text,
                                                                      const char* list = kStoreUnfinishedList);
// The file text of the transactions and finished purchases (parsed back to the same).
std::string store_transactions_text(const std::vector<StoreTransaction>& transactions,
                                    const std::vector<StoreTransaction>& finished = {});
// The error text of a failed payment's code.
std::string store_error_text(int error_code);

// Forgets observers, payments, outcomes and the transactions read (tests); the files
// stay on disk.
void store_reset();

}  // namespace host
