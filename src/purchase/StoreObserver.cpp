/*
 * Implements the flat purchase interface over one module-wide observer. RZ_IapInitialize creates
 * the observer and requests the product list. RZ_IapStoreStart registers it with the store and
 * grants again any purchase left in the pending-purchase file, and RZ_IapBuyItem hands a payment
 * to the store. The store's answers come back through store_updated_transactions, which writes a
 * completed purchase to InAppData's file before finishing it with the store, then reports it
 * through the one registered callback. RZ_IapBuyFinish, called once the game has granted the
 * purchase, queues the record for the billing log and deletes the file.
 */
#include "purchase/StoreObserver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "account/ActiveUser.h"
#include "account/NRVAESHelpers.h"
#include "account/NRVCommonData.h"
#include "host/host_alert.h"
#include "host/host_log.h"
#include "host/host_runloop.h"

namespace {

// The single observer behind the flat interface: null before RZ_IapInitialize and after
// RZ_IapUninitialize or reset, and then every flat call but initialise returns at once.
std::shared_ptr<StoreObserver> observer;
// Every report goes through StoreObserver::callback, which drops it while this is null.
RZ_IapCallback _iapcb = nullptr;

// The buffer holds 256 bytes and snprintf returns the untruncated length, so a longer text is
// written cut to 255 bytes, losing its newline.
void logLine(const char* function, int line, const char* message) {
    char text[256];
    const int n = std::snprintf(text, sizeof text, "[%s %s:%d] %s\n", "StoreObserver", function, line, message);
    if (n > 0) host::log_write(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
}

// The texts of a record handed to the callback, alive for the call.
struct ItemTexts {
    std::string pid;
    // info.pid points into this object's own pid string, so the record is built in place and used
    // only while it lives; hubid and orderKey stay null.
    Iap_ItemInfo info{nullptr, 0, nullptr, nullptr};
    explicit ItemTexts(std::string productId, int32_t quantity = 0) : pid(std::move(productId)) {
        info.pid = pid.c_str();
        info.quantity = quantity;
    }
};

constexpr const char* kStartFirst = "StoreStart First!!";
constexpr const char* kUnfinished = "Unfinished Buy Processing!!";
constexpr const char* kNoProducts = "Cannot find productid from appstore. Check appid, pid (Initialize Error)";
constexpr const char* kNoProduct = "Cannot find productid from appstore. Check appid, pid (BuyItem Error)";
// A completed payment whose record could not be written is left with the store, which delivers
// it again at the next start.
constexpr const char* kNotRecorded = "The purchase could not be recorded; it will be delivered again.";

}  // namespace

// ---- Flat interface ----

int32_t RZ_IapInitialize(const char* const* productIds, RZ_IapCallback callback) {
    // A second initialise keeps the first observer, product request and callback, and returns 0.
    if (observer) return 0;
    observer = StoreObserver::create();
    std::vector<std::string> ids;
    // The ids are read up to the null entry; a null productIds gives an empty request.
    for (const char* const* id = productIds; id != nullptr && *id != nullptr; ++id) ids.emplace_back(*id);
    observer->requestProducts(ids);
    _iapcb = callback;
    return 1;
}

void RZ_IapStoreStart() {
    if (observer) observer->storeStart();
}

void RZ_IapBuyItem(const Iap_ItemInfo* item) {
    if (!observer || item == nullptr) return;
    observer->buyItem(*item);
}

void RZ_IapBuyFinish() {
    if (observer) observer->buyFinish();
}

void RZ_IapUninitialize() {
    if (!observer) return;
    // Only an observer that storeStart registered is removed from the store before it is dropped.
    if (observer->registeredObserver) host::store_remove_observer(observer.get());
    observer.reset();
}

// ---- The observer ----

std::shared_ptr<StoreObserver> StoreObserver::create() {
    std::shared_ptr<StoreObserver> o(new StoreObserver());
    // A pending-purchase file left by an earlier run replaces the fresh record, so
    // completeTransaction can recognise the store's redelivery of the same receipt.
    if (InAppData::checkDBFile())
        if (auto pending = InAppData::loadData()) o->inAppData = pending;
    std::weak_ptr<StoreObserver> weak = o;
    // The device id is stored on the main loop, only for code 0 and only while the observer lives;
    // the weak pointer lets an uninitialised observer go.
    ActiveUser::shared().getDIDWithCompletionHandler([weak](const std::string& did, int code, const std::string&) {
        host::post([weak, did, code] {
            if (code != 0) return;
            if (auto self = weak.lock()) self->didString = did;
        });
    });
    return o;
}

std::shared_ptr<StoreObserver> StoreObserver::shared() { return observer; }

void StoreObserver::reset() {
    if (observer && observer->registeredObserver) host::store_remove_observer(observer.get());
    observer.reset();
    _iapcb = nullptr;
}

std::shared_ptr<NRVInAppLogSenderQueue> StoreObserver::senderQueue() {
    // Made on first use with the test-server flag and device id as they are at that moment; later
    // changes to either do not reach an existing queue.
    if (!senderQueue_) senderQueue_ = NRVInAppLogSenderQueue::create(blnPromoUseTestServer, didString);
    return senderQueue_;
}

void StoreObserver::callback(int32_t code, void* info, void* text) {
    if (_iapcb) _iapcb(code, info, text);
}

void StoreObserver::requestProducts(const std::vector<std::string>& ids) {
    // A weak pointer, so a product reply arriving after uninitialise is ignored.
    std::weak_ptr<StoreObserver> weak = weak_from_this();
    host::store_request_products(ids, [weak](const std::vector<host::StoreProduct>& products,
                                             const std::vector<std::string>&) {
        if (auto self = weak.lock()) self->productsRequestDidReceiveResponse(products);
    });
}

void StoreObserver::productsRequestDidReceiveResponse(const std::vector<host::StoreProduct>& products) {
    myProduct = products;
    // The price texts are all built before any pointer is taken, so the c_str pointers in list
    // stay valid; currency "USD" and price "1.99" give "USD|1.99". The pointers, like count, are
    // valid only during the callback.
    std::vector<std::string> prices;
    prices.reserve(products.size());
    for (const auto& p : products) prices.push_back(p.currency + "|" + host::store_price_in_locale(p));
    std::vector<RZ_IapProductInfo> list;
    for (size_t i = 0; i < products.size(); ++i)
        list.push_back({products[i].id.c_str(), prices[i].c_str(), products[i].title.c_str(), products[i].description.c_str()});
    int32_t count = static_cast<int32_t>(list.size());
    callback(kIapProductList, &count, list.data());
}

void StoreObserver::storeStart() {
    // A pending record is reported as completed and an alert shown before the observer registers,
    // so the store's redelivery of that transaction is then only finished by completeTransaction.
    if (auto pending = InAppData::loadData()) {
        // A purchase completed in an earlier run and not granted: granted again.
        inAppData = pending;
        showAlertView("", getRestoreMessage());
        makeItem();
    }
    host::store_add_observer(shared_from_this());
    registeredObserver = true;
    senderQueue()->startQueue();
    isStoreStart = true;
}

void StoreObserver::storeEnd() {
    host::store_remove_observer(this);
    registeredObserver = false;
    senderQueue()->startQueue();
    isStoreStart = false;
}

void StoreObserver::buyItem(const Iap_ItemInfo& item) {
    // A null pid becomes the empty string in the reported record.
    ItemTexts record(item.pid ? item.pid : "");
    if (!isStoreStart) {
        callback(kIapFailed, &record.info, const_cast<char*>(kStartFirst));
        return;
    }
    // An ungranted purchase blocks a new one: it is reported as completed again and the buy fails
    // with kUnfinished.
    if (auto pending = InAppData::loadData()) {
        inAppData = pending;
        makeItem();
        callback(kIapFailed, &record.info, const_cast<char*>(kUnfinished));
        return;
    }
    if (myProduct.empty()) {
        callback(kIapFailed, &record.info, const_cast<char*>(kNoProducts));
        return;
    }
    const host::StoreProduct* product = findProductFormPid(record.pid);
    if (product == nullptr) {
        callback(kIapFailed, &record.info, const_cast<char*>(kNoProduct));
        return;
    }
    // Only the buyer's uid is set here; the product fields are filled when the store reports the
    // transaction.
    inAppData->resetData();
    const std::string hubid = item.hubid ? item.hubid : "";
    // A hub id "12345abc" gives 12345, one without leading digits gives 0, and one past the 64-bit
    // range gives nothing.
    inAppData->uid = leadingNumber(hubid);
    if (!inAppData->uid) logLine(__func__, __LINE__, "the hub user id does not fit a 64-bit number; the record carries none");
    // The store's account name is the hashed hub id; value_or("") only matters for a name too long
    // to hash.
    const auto username = hashedValueForAccountName(hubid);
    host::store_add_payment(product->id, item.quantity, username.value_or(""));
}

void StoreObserver::buyFinish() {
    // Only a recorded purchase is finished: a second call for the same purchase logs nothing.
    if (!InAppData::checkDBFile()) {
        logLine(__func__, __LINE__, "no purchase waits to be finished");
        return;
    }
    auto queue = senderQueue();
    // The billing log is saved before the pending file is removed.
    queue->addFinishedLog(inAppData->copy());
    queue->saveTransactionLogs();
    InAppData::removeDataFile();
}

void StoreObserver::makeItem() {
    // Reports the held record as completed with its stored transaction text; a missing quantity is
    // reported as 0.
    ItemTexts record(inAppData->pid.value_or(""), static_cast<int32_t>(inAppData->quantity.value_or(0)));
    std::string text = inAppData->transaction.value_or("");
    callback(kIapCompleted, &record.info, text.data());
}

const host::StoreProduct* StoreObserver::findProductFormPid(const std::string& pid) const {
    for (const auto& p : myProduct)
        if (p.id == pid) return &p;
    return nullptr;
}

std::optional<std::string> StoreObserver::hashedValueForAccountName(const std::optional<std::string>& name) {
    // A missing name or one longer than 0xFFFFFFFF bytes gives nothing.
    if (!name || name->size() > 0xFFFFFFFFull) return std::nullopt;
    const NRVData digest = sha256(NRVData(name->begin(), name->end()));
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < digest.size(); ++i) {
        // A dash before every fourth byte after the first: 32 digest bytes give 8 groups of 8 hex
        // digits, 71 characters.
        if (i != 0 && i % 4 == 0) out += '-';
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

std::optional<int64_t> StoreObserver::leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t magnitude = 0;
    // A negative number may reach 2^63, a positive one only 2^63-1. For "9223372036854775808" the
    // last digit fails: 922337203685477580 > (9223372036854775807-8)/10 = 922337203685477579.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // 2^63 is mapped directly to INT64_MIN because negating it as int64_t is out of range; "
    // -42x" gives -42.
    if (negative) return magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
}

void StoreObserver::store_updated_transactions(const std::vector<host::StoreTransaction>& transactions) {
    for (const auto& t : transactions) {
        // Purchasing and deferred transactions are left for the store's later update.
        switch (t.state) {
        case host::kStorePurchased: completeTransaction(t); break;
        case host::kStoreFailed: failedTransaction(t); break;
        case host::kStoreRestored: restoreTransaction(t); break;
        default: break;  // purchasing, deferred
        }
    }
}

void StoreObserver::fillFromTransaction(const host::StoreTransaction& t) {
    if (const host::StoreProduct* product = findProductFormPid(t.product)) {
        inAppData->currency = product->currency;
        inAppData->price = host::store_price_in_locale(*product);
    }
    inAppData->state.reset();
    inAppData->pid = t.product;
    inAppData->quantity = t.quantity;
    inAppData->transaction = t.receipt;
}

void StoreObserver::completeTransaction(const host::StoreTransaction& t) {
    // A receipt equal to the held record's was already recorded and reported, so it is not granted
    // a second time.
    if (inAppData->transaction && *inAppData->transaction == t.receipt) {
        // Already recorded (in an earlier run that ended before the store heard the transaction
        // was finished): it is granted from the record, so the store only needs telling.
        host::store_finish_transaction(t.id);
        return;
    }
    ItemTexts record(t.product, t.quantity);
    fillFromTransaction(t);
    // The record is written before the store forgets the transaction: a kill in between leaves
    // both, never neither.
    if (!inAppData->saveInAppData()) {
        // Cleared so a later delivery of the same receipt does not match the record and is handled
        // as a new completion.
        inAppData->resetData();  // not recorded: a later delivery is a new completion
        callback(kIapFailed, &record.info, const_cast<char*>(kNotRecorded));
        return;
    }
    if (!host::store_finish_transaction(t.id)) logLine(__func__, __LINE__, "the store could not finish the transaction");
    // Copied so the callback gets a writable char pointer.
    std::string text = t.receipt;
    callback(kIapCompleted, &record.info, text.data());
}

void StoreObserver::restoreItem(const std::string& accountId) {
    // Nothing would be heard from a store that was not started.
    if (!isStoreStart) {
        logLine(__func__, __LINE__, "the store is not started; nothing is restored");
        callback(kIapNotRestored, nullptr, nullptr);
        return;
    }
    // A completed purchase the game has not granted yet is never replaced by a restored one.
    if (InAppData::checkDBFile()) {
        logLine(__func__, __LINE__, "a purchase waits to be granted; nothing is restored");
        callback(kIapNotRestored, nullptr, nullptr);
        return;
    }
    inAppData->resetData();
    // The restored transactions are recorded against this account's leading number.
    inAppData->uid = leadingNumber(accountId);
    if (!inAppData->uid) logLine(__func__, __LINE__, "the account id does not fit a 64-bit number; the record carries none");
    // Counting runs until store_restore_finished or store_restore_failed ends this restore.
    restoring_ = true;
    restoredCount_ = 0;
    host::store_restore_completed_transactions();
}

void StoreObserver::restoreTransaction(const host::StoreTransaction& t) {
    // Restored transactions are counted only during a restore started here; each one overwrites
    // the held record's fields, so the last stays, and none is written to the file.
    if (restoring_) ++restoredCount_;
    if (InAppData::checkDBFile()) {
        // A purchase completed meanwhile waits to be granted: its record stays as it is.
        logLine(__func__, __LINE__, "a purchase waits to be granted; the restored transaction is only finished");
    } else {
        fillFromTransaction(t);
    }
    if (!host::store_finish_transaction(t.id)) logLine(__func__, __LINE__, "the store could not finish the transaction");
}

void StoreObserver::store_restore_finished() {
    // The end of a restore not started by restoreItem reports nothing.
    if (!restoring_) return;
    restoring_ = false;
    callback(restoredCount_ > 0 ? kIapRestored : kIapNotRestored, nullptr, nullptr);
}

void StoreObserver::store_restore_failed(int error_code, const std::string&) {
    if (!restoring_) return;
    restoring_ = false;
    char text[64];
    std::snprintf(text, sizeof text, "the restore failed (error %d)", error_code);
    logLine(__func__, __LINE__, text);
    callback(kIapNotRestored, nullptr, nullptr);
}

void StoreObserver::failedTransaction(const host::StoreTransaction& t) {
    ItemTexts record(t.product);
    // A cancel reports kIapCancelled with null text; any other failure passes the store's error
    // text.
    if (t.error_code == host::kStoreErrorCancelled) callback(kIapCancelled, &record.info, nullptr);
    else {
        std::string text = t.error_text;
        callback(kIapFailed, &record.info, text.data());
    }
    host::store_finish_transaction(t.id);
}

// ---- Alerts ----

bool StoreObserver::showAlertView(const std::string& title, const std::string& message) {
    // Returns true at once; the alert is not waited for.
    host::alert_show(title, message, {getOKButtonText()});
    return true;
}

namespace {
struct RestoreTexts {
    const char* language;
    const char* message;
    const char* button;
};
const RestoreTexts kRestoreTexts[] = {
    {"ko", "지급되지 않은 상품이 있습니다.\n재 지급을 시도합니다.", "확인"},
    {"en", "Failed to grant some items.\nThe process will restart.", "OK"},
    {"ja", "支給されてないアイテムがあります。\n再支給いたします。", "OK"},
    {"zh-hans", "存在未能支付的商品。\n将尝试重新支付。", "确认"},
    {"de", "Nicht erhaltene Items vorhanden.\nVorgang wird wiederholt.", "OK"},
    {"ru", "Не удалось начислить все предметы.\nПопробуем еще раз.", "OK"},
    {"fr", "Echec de lattribution de certains objets.\nLe processus va recommencer.", "OK"},
    {"zh-hant", "商品未成功給付，\n將嘗試重新領取。", "確認"},
};
const RestoreTexts* restoreTexts() {
    // The language must equal a table entry exactly; a missing or unmatched one gives null, and
    // the callers fall back to English texts.
    const auto language = NRVCommonData::getCurrentLanguage();
    if (!language) return nullptr;
    for (const auto& t : kRestoreTexts)
        if (*language == t.language) return &t;
    return nullptr;
}
}  // namespace

std::string StoreObserver::getRestoreMessage() {
    const RestoreTexts* t = restoreTexts();
    return t ? t->message : "Failed to grant some items. The process will restart.";
}

std::string StoreObserver::getOKButtonText() {
    const RestoreTexts* t = restoreTexts();
    return t ? t->button : "OK";
}
