// The purchase module's flat interface and the store observer behind it: load the product list,
// buy one product, hear the outcome through one callback, and say when the game has granted a
// purchase. A completed purchase is recorded in the pending-purchase file before the store is
// told it is finished, and stays there until the game has granted it, so a crash or a kill at any
// point leaves it to be granted again at the next store start. Granted purchases go to the billing
// log. Main thread only; the callback always runs on the main run loop.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_store.h"
#include "purchase/InAppData.h"
#include "purchase/NRVInAppLogSenderQueue.h"

// A purchase request: the store's product id, the quantity, the buyer's hub user id and an order
// key of the caller's making (not read here). In records the module makes itself only pid and,
// for completed purchases, the quantity are filled.
struct Iap_ItemInfo {
    const char* pid;
    int32_t quantity;
    const char* hubid;
    const char* orderKey;
};

// One product of the product list: id, price text ("USD|1.99"), title and description.
struct RZ_IapProductInfo {
    const char* productId;
    const char* price;
    const char* title;
    const char* description;
};

// Callback codes.
enum : int32_t {
    kIapProductList = 1,   // info: int32_t* count, text: RZ_IapProductInfo array
    kIapCompleted = 2,     // info: Iap_ItemInfo*, text: the transaction text
    kIapFailed = 3,        // info: Iap_ItemInfo* or null, text: the message
    kIapCancelled = 4,     // info: Iap_ItemInfo*, text: null
    kIapRestored = 6,      // a restore ended with transactions; info and text null
    kIapNotRestored = 7,   // a restore ended with none, or failed; info and text null
};
// The pointers are valid only during the call.
typedef void (*RZ_IapCallback)(int32_t code, void* info, void* text);

// 1, or 0 when already initialised (the first callback stays). productIds ends with a null.
int32_t RZ_IapInitialize(const char* const* productIds, RZ_IapCallback callback);
void RZ_IapStoreStart();
void RZ_IapBuyItem(const Iap_ItemInfo* item);
void RZ_IapBuyFinish();
void RZ_IapUninitialize();

class StoreObserver : public host::StoreTransactionObserver, public std::enable_shared_from_this<StoreObserver> {
public:
    // Reads a pending purchase left by an earlier run and asks for the device id.
    static std::shared_ptr<StoreObserver> create();
    // The module's observer (null when not initialised).
    static std::shared_ptr<StoreObserver> shared();
    // Drops the observer and the callback (tests).
    static void reset();

    void requestProducts(const std::vector<std::string>& ids);
    void storeStart();
    void storeEnd();
    void buyItem(const Iap_ItemInfo& item);
    void buyFinish();
    void makeItem();
    // Restores the completed transactions for an account (not started by the game): the last
    // restored one is held as the record; code 6 at the end when there were any, else 7.
    void restoreItem(const std::string& accountId);
    const host::StoreProduct* findProductFormPid(const std::string& pid) const;
    // SHA-256 of the name's UTF-8 bytes as 64 lower-case hex digits in 8 groups joined by "-".
    static std::optional<std::string> hashedValueForAccountName(const std::optional<std::string>& name);
    // The leading decimal number of a text (after blanks, with an optional sign); 0 when there is
    // none, nothing when it does not fit 64 bits.
    static std::optional<int64_t> leadingNumber(const std::string& text);

    void productsRequestDidReceiveResponse(const std::vector<host::StoreProduct>& products);
    void store_updated_transactions(const std::vector<host::StoreTransaction>& transactions) override;
    void store_restore_finished() override;
    void store_restore_failed(int error_code, const std::string& error_text) override;

    static bool showAlertView(const std::string& title, const std::string& message);
    static std::string getRestoreMessage();
    static std::string getOKButtonText();

    bool blnPromoUseTestServer = false;
    bool isStoreStart = false;
    bool registeredObserver = false;
    std::vector<host::StoreProduct> myProduct;
    std::shared_ptr<InAppData> inAppData = InAppData::create();
    std::optional<std::string> didString;
    std::shared_ptr<NRVInAppLogSenderQueue> senderQueue();
    // The queue when made (tests).
    std::shared_ptr<NRVInAppLogSenderQueue> existingSenderQueue() const { return senderQueue_; }

private:
    StoreObserver() = default;
    void completeTransaction(const host::StoreTransaction& transaction);
    void failedTransaction(const host::StoreTransaction& transaction);
    void restoreTransaction(const host::StoreTransaction& transaction);
    void callback(int32_t code, void* info, void* text);
    void fillFromTransaction(const host::StoreTransaction& transaction);

    std::shared_ptr<NRVInAppLogSenderQueue> senderQueue_;
    bool restoring_ = false;
    int restoredCount_ = 0;
};
