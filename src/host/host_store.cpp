/*
 * Simulates an application store that keeps its state in one process-wide State and in a JSON
 * transactions file in the Library folder. Payments wait in a queue until an outcome is given, and
 * settle pairs the two in arrival order. Each paid or failed result is saved to the file before it
 * is posted to the observers, and it stays unfinished until store_finish_transaction moves
 * purchases to the finished list that a restore replays. Every public entry that reads the
 * transactions first calls load_unfinished, which reads the file at most once per State. Observer
 * callbacks are always posted to the run loop rather than made inside the call.
 */
#include "host/host_store.h"

#include <jansson.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/host_file.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"

namespace host {
namespace {

// Limits on input: products in one products file, and bytes in any single text field of either
// file.
constexpr size_t kMaxProducts = 64;
constexpr size_t kMaxFieldBytes = 1024;
// The finished purchases remembered for a restore; a file's list may hold more (restored copies
// waiting beside paid and failed transactions).
constexpr size_t kMaxFinished = 256;
// The most entries a transactions file may hold in one list; a longer list makes the whole file
// unreadable.
constexpr size_t kMaxTransactions = 1024;

// Lets a std::unique_ptr release a jansson value through its reference count when it goes out of
// scope.
struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};
using Json = std::unique_ptr<json_t, JsonFree>;

// A payment still waiting for its outcome; its id is assigned when it is queued, so the purchasing
// notice and the later result share one id.
struct Payment {
    std::string product;
    int32_t quantity = 1;
    std::string username;
    std::string id;
};

// An outcome given before or after its payment; error_code is used only for kFailed, since a
// cancel always reports kStoreErrorCancelled.
struct Outcome {
    StoreOutcome outcome;
    int error_code;
};

// The whole store state, shared by every function here. waiting and outcomes are FIFO queues
// drained in pairs, unfinished mirrors the file's main list, and loaded records that the file has
// been read.
struct State {
    std::vector<std::weak_ptr<StoreTransactionObserver>> observers;
    std::deque<Payment> waiting;
    std::deque<Outcome> outcomes;
    std::vector<StoreTransaction> unfinished;
    std::vector<StoreTransaction> finished;  // purchases, oldest first
    std::optional<int> restore_failure;
    // Transaction ids are decimal strings of this counter; load_unfinished raises it above every
    // id the file holds.
    int64_t next_id = 1000000001;
    bool loaded = false;
};

// A function-local static, so it is built on first use; store_reset assigns a fresh State to it.
State& state() {
    static State s;
    return s;
}

// Prefixes the message with the calling function and line, for example "[host_store settle:244]
// ...", and ends it with a newline.
void log_line(const char* function, int line, const std::string& message) {
    const std::string text = std::string("[host_store ") + function + ":" + std::to_string(line) + "] " + message + "\n";
    log_write(text.data(), text.size());
}

// An empty result means no Library folder is known yet, and every caller treats an empty path as
// "no file".
std::string library_file(const char* name) {
    const std::string& library = app_paths().library;
    return library.empty() ? std::string() : library + "/" + name;
}

// Reads in 4096-byte chunks and gives up as soon as the text passes kStoreMaxFileBytes, so an
// oversized file is never held whole. A missing path, a file that cannot be opened and an
// oversized file all give nothing.
std::optional<std::string> read_small_file(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kStoreMaxFileBytes) return std::nullopt;
    }
    return text;
}

// Fails for a missing key, a value that is not a string, or a string over 1024 bytes. The length
// comes from jansson, so embedded NUL bytes are kept in *out.
bool text_field(const json_t* object, const char* key, std::string* out) {
    const json_t* v = json_object_get(object, key);
    if (!json_is_string(v)) return false;
    const size_t length = json_string_length(v);
    if (length > kMaxFieldBytes) return false;
    out->assign(json_string_value(v), length);
    return true;
}

// Accepts 1 to 12 integer digits, optionally followed by "." and 1 to 4 fraction digits. For
// example "1.99" and "120" pass; ".5", "1.", "1.23456" and "-1" fail.
bool is_decimal(const std::string& text) {
    size_t i = 0, digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (digits == 0 || digits > 12) return false;
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    ++i;
    size_t fraction = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++fraction;
    return i == text.size() && fraction >= 1 && fraction <= 4;
}

// Four output characters for every started group of three bytes, plus one for the NUL that
// EVP_EncodeBlock writes; the string is then trimmed to the length it reports.
std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// The receipt is the Base64 of compact JSON with keys in insertion order, so equal transactions
// give identical receipts; an empty string if serializing fails.
std::string receipt_of(const StoreTransaction& t) {
    Json body(json_object());
    json_object_set_new(body.get(), "transaction_id", json_string(t.id.c_str()));
    json_object_set_new(body.get(), "product", json_stringn(t.product.data(), t.product.size()));
    json_object_set_new(body.get(), "time", json_integer(t.time_ms));
    char* text = json_dumps(body.get(), JSON_COMPACT | JSON_PRESERVE_ORDER);
    const std::string out = text ? base64(text) : std::string();
    std::free(text);
    return out;
}

// The early return before setting loaded lets a later call try again once the Library path exists.
// After that the file is read at most once, even when it is missing or rejected.
void load_unfinished() {
    State& s = state();
    if (s.loaded) return;
    const std::string path = library_file(kStoreTransactionsFile);
    if (path.empty()) return;  // no home yet: read once there is one
    s.loaded = true;
    const auto text = read_small_file(path);
    if (!text) return;
    // Parsed separately from the two lists only to read the optional "next" counter.
    Json doc(json_loadb(text->data(), text->size(), 0, nullptr));
    const auto list = store_parse_transactions(*text);
    const auto finished = store_parse_transactions(*text, kStoreFinishedList);
    // Either list failing to parse, or more than 256 finished purchases, rejects the whole file
    // and leaves memory empty.
    if (!list || !finished || finished->size() > kMaxFinished) {
        log_line(__func__, __LINE__, "the unfinished transactions file cannot be read; it is left as it is");
        return;
    }
    s.unfinished = *list;
    s.finished = *finished;
    const json_t* next = json_object_get(doc.get(), "next");
    // The saved counter is used only when it is ahead of the current one, so ids never go
    // backwards.
    if (json_is_integer(next) && json_integer_value(next) > s.next_id) s.next_id = json_integer_value(next);
    // Also moves the counter past every numeric id in either list. For example, a stored id
    // "1000000005" with next_id 1000000001 makes next_id 1000000006; ids that are not numbers
    // parse as 0 and change nothing.
    for (const auto* group : {&s.unfinished, &s.finished})
        for (const auto& t : *group) {
            const int64_t n = std::strtoll(t.id.c_str(), nullptr, 10);
            if (n >= s.next_id && n < INT64_MAX) s.next_id = n + 1;
        }
}

// Replaces the file with both lists in one step.
bool save_file(const std::vector<StoreTransaction>& list, const std::vector<StoreTransaction>& finished) {
    // Fails without writing when there is no Library folder; callers only log this and keep going.
    const std::string path = library_file(kStoreTransactionsFile);
    if (path.empty()) return false;
    // Builds the two lists first, then re-parses that text to add "next" beside them in the same
    // object.
    std::string text = store_transactions_text(list, finished);
    // The counter goes with the list, so ids never repeat across restarts.
    Json doc(json_loads(text.c_str(), 0, nullptr));
    json_object_set_new(doc.get(), "next", json_integer(state().next_id));
    char* dumped = json_dumps(doc.get(), JSON_COMPACT | JSON_PRESERVE_ORDER);
    if (dumped == nullptr) return false;
    text = dumped;
    std::free(dumped);
    return file_replace(path, text.data(), text.size());
}

// Takes the list by value and moves it into the posted closure, so later changes to the state do
// not alter what observers receive.
void deliver(std::vector<StoreTransaction> transactions) {
    // Observers hear on the main loop, after the call that caused it.
    post([transactions = std::move(transactions)] {
        // Iterates over a copy, so an observer that adds or removes observers inside its callback
        // does not disturb this loop.
        const auto observers = state().observers;
        for (const auto& weak : observers)
            if (auto o = weak.lock()) o->store_updated_transactions(transactions);
    });
}

// Pairs the oldest waiting payment with the oldest outcome until one queue is empty. For example,
// two outcomes set before any payment stay queued; the next payment then takes the first of them
// and leaves one.
void settle() {
    State& s = state();
    while (!s.waiting.empty() && !s.outcomes.empty()) {
        const Payment p = s.waiting.front();
        const Outcome o = s.outcomes.front();
        s.waiting.pop_front();
        s.outcomes.pop_front();
        StoreTransaction t;
        t.id = p.id;
        t.product = p.product;
        t.quantity = p.quantity;
        t.application_username = p.username;
        // The transaction's time is the moment it settles, in milliseconds, not the moment it was
        // queued.
        t.time_ms = clock_now_us() / 1000;
        if (o.outcome == StoreOutcome::kPaid) {
            t.state = kStorePurchased;
            t.receipt = receipt_of(t);
        } else {
            t.state = kStoreFailed;
            t.error_code = o.outcome == StoreOutcome::kCancelled ? kStoreErrorCancelled : o.error_code;
            t.error_text = store_error_text(t.error_code);
        }
        // The store keeps the outcome before anyone hears of it: a paid transaction is never lost.
        std::vector<StoreTransaction> list = s.unfinished;
        list.push_back(t);
        if (!save_file(list, s.finished)) log_line(__func__, __LINE__, "the unfinished transactions file could not be replaced");
        s.unfinished = std::move(list);
        deliver({t});
    }
}

}  // namespace

// Reports only the first fault, with the product's index in the message, for example "product 2:
// bad price".
std::optional<std::vector<StoreProduct>> store_parse_products(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& reason) -> std::optional<std::vector<StoreProduct>> {
        if (error) *error = reason;
        return std::nullopt;
    };
    if (text.size() > kStoreMaxFileBytes) return fail("the file is too long");
    json_error_t json_error;
    Json doc(json_loadb(text.data(), text.size(), 0, &json_error));
    if (!doc) return fail(std::string("not JSON: ") + json_error.text);
    const json_t* list = json_object_get(doc.get(), "products");
    if (!json_is_array(list)) return fail("no list \"products\"");
    // Checked before any entry is read, so an oversized list fails even when every entry is valid.
    if (json_array_size(list) > kMaxProducts) return fail("more than 64 products");
    std::vector<StoreProduct> products;
    for (size_t i = 0; i < json_array_size(list); ++i) {
        const json_t* entry = json_array_get(list, i);
        StoreProduct p;
        const std::string where = "product " + std::to_string(i) + ": ";
        if (!json_is_object(entry)) return fail(where + "not an object");
        // Product ids must also be free of NUL bytes, which text_field would otherwise keep.
        if (!text_field(entry, "id", &p.id) || p.id.empty() || p.id.find('\0') != std::string::npos)
            return fail(where + "no id");
        if (!text_field(entry, "price", &p.price) || !is_decimal(p.price)) return fail(where + "bad price");
        if (!text_field(entry, "currency", &p.currency) || p.currency.size() != 3 ||
            !std::all_of(p.currency.begin(), p.currency.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            return fail(where + "bad currency");
        if (!text_field(entry, "locale", &p.locale)) return fail(where + "bad locale");
        if (!text_field(entry, "title", &p.title)) return fail(where + "bad title");
        if (!text_field(entry, "description", &p.description)) return fail(where + "bad description");
        products.push_back(std::move(p));
    }
    return products;
}

// The language is the locale text before the first "_" or "-": "fr_CA" gives "fr", so "1.99"
// becomes "1,99". A locale with neither separator is compared whole.
std::string store_price_in_locale(const StoreProduct& product) {
    static const char* const kCommaLanguages[] = {"de", "fr", "es", "it", "pt", "ru", "nl",
                                                 "tr", "sv", "da", "nb", "fi", "pl", "id"};
    const std::string language = product.locale.substr(0, product.locale.find_first_of("_-"));
    std::string out = product.price;
    for (const char* comma : kCommaLanguages)
        if (language == comma) std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

// Reads and parses the products file on every request, without caching. Each requested id is
// matched against it, so a duplicate id appears twice in the result, and the handler is posted
// rather than called here.
void store_request_products(const std::vector<std::string>& ids, StoreProductsHandler handler) {
    std::vector<StoreProduct> known;
    if (const auto text = read_small_file(library_file(kStoreProductsFile))) {
        std::string error;
        if (auto parsed = store_parse_products(*text, &error)) known = std::move(*parsed);
        else log_line(__func__, __LINE__, "the products file cannot be read: " + log_printable(error));
    }
    std::vector<StoreProduct> products;
    std::vector<std::string> invalid;
    for (const auto& id : ids) {
        auto it = std::find_if(known.begin(), known.end(), [&](const StoreProduct& p) { return p.id == id; });
        if (it != known.end()) products.push_back(*it);
        else invalid.push_back(id);
    }
    post([handler = std::move(handler), products = std::move(products), invalid = std::move(invalid)] {
        if (handler) handler(products, invalid);
    });
}

// Also drops expired entries and any earlier registration of the same observer, so each live
// observer appears once.
void store_add_observer(const std::shared_ptr<StoreTransactionObserver>& observer) {
    if (!observer) return;
    load_unfinished();
    State& s = state();
    s.observers.erase(std::remove_if(s.observers.begin(), s.observers.end(),
                                     [&](const std::weak_ptr<StoreTransactionObserver>& w) {
                                         auto o = w.lock();
                                         return !o || o == observer;
                                     }),
                      s.observers.end());
    s.observers.push_back(observer);
    if (s.unfinished.empty()) return;
    // What is not finished is delivered again, to the new observer only.
    std::weak_ptr<StoreTransactionObserver> weak = observer;
    // The closure holds a weak reference, so an observer released before the loop runs is skipped.
    post([weak, list = s.unfinished] {
        if (auto o = weak.lock()) o->store_updated_transactions(list);
    });
}

// Matches by address, and at the same time drops any entries whose observer has already expired.
void store_remove_observer(const StoreTransactionObserver* observer) {
    State& s = state();
    s.observers.erase(std::remove_if(s.observers.begin(), s.observers.end(),
                                     [&](const std::weak_ptr<StoreTransactionObserver>& w) {
                                         auto o = w.lock();
                                         return !o || o.get() == observer;
                                     }),
                      s.observers.end());
}

// The purchasing notice is posted before settle runs, so it is queued ahead of any outcome notice
// for the same payment.
void store_add_payment(const std::string& product, int32_t quantity, const std::string& application_username) {
    load_unfinished();
    State& s = state();
    // The id is taken from the counter here, but the counter is saved to the file only by the next
    // save.
    Payment p{product, quantity, application_username, std::to_string(s.next_id++)};
    StoreTransaction t;
    t.id = p.id;
    t.product = product;
    t.quantity = quantity;
    t.application_username = application_username;
    t.state = kStorePurchasing;
    deliver({t});
    s.waiting.push_back(std::move(p));
    settle();
}

// Copies both lists and commits them to memory only after the file is replaced, so a failed save
// leaves the transaction unfinished.
bool store_finish_transaction(const std::string& id) {
    load_unfinished();
    State& s = state();
    auto it = std::find_if(s.unfinished.begin(), s.unfinished.end(), [&](const StoreTransaction& t) { return t.id == id; });
    if (it == s.unfinished.end()) return false;
    std::vector<StoreTransaction> list = s.unfinished;
    std::vector<StoreTransaction> finished = s.finished;
    // A finished purchase is remembered for a restore; a restored copy is not remembered again.
    if (it->state == kStorePurchased) {
        finished.push_back(*it);
        // Keeps the newest 256: a 257th purchase pushes out the oldest.
        if (finished.size() > kMaxFinished) finished.erase(finished.begin());
    }
    list.erase(list.begin() + (it - s.unfinished.begin()));
    if (!save_file(list, finished)) {
        log_line(__func__, __LINE__, "the unfinished transactions file could not be replaced");
        return false;
    }
    s.unfinished = std::move(list);
    s.finished = std::move(finished);
    return true;
}

void store_restore_completed_transactions() {
    load_unfinished();
    State& s = state();
    // A one-shot failure armed by store_fail_next_restore: it is cleared, only the failure is
    // posted, and nothing is restored.
    if (s.restore_failure) {
        const int code = *s.restore_failure;
        s.restore_failure.reset();
        post([code] {
            const auto observers = state().observers;
            for (const auto& weak : observers)
                if (auto o = weak.lock()) o->store_restore_failed(code, store_error_text(code));
        });
        return;
    }
    // Each finished purchase once: a restored copy still waiting from an earlier restore comes
    // again as it is, the others as new restored transactions.
    std::vector<StoreTransaction> list = s.unfinished;
    std::vector<StoreTransaction> restored;
    // Follows the order of the finished list, so restored transactions arrive oldest purchase
    // first.
    for (const auto& purchase : s.finished) {
        auto waiting = std::find_if(s.unfinished.begin(), s.unfinished.end(), [&](const StoreTransaction& u) {
            return u.state == kStoreRestored && u.original_id == purchase.id;
        });
        if (waiting != s.unfinished.end()) {
            restored.push_back(*waiting);
            continue;
        }
        // A new restored copy gets a fresh id, time and receipt; original_id links it to the
        // purchase.
        StoreTransaction t = purchase;
        t.id = std::to_string(s.next_id++);
        t.original_id = purchase.id;
        t.state = kStoreRestored;
        t.time_ms = clock_now_us() / 1000;
        t.receipt = receipt_of(t);
        list.push_back(t);
        restored.push_back(std::move(t));
    }
    // The file is written only when new restored copies were added; a restore that only repeats
    // waiting copies changes nothing on disk.
    if (list.size() != s.unfinished.size()) {
        if (!save_file(list, s.finished)) log_line(__func__, __LINE__, "the unfinished transactions file could not be replaced");
        s.unfinished = std::move(list);
    }
    if (!restored.empty()) deliver(std::move(restored));
    // Posted after the restored transactions, so observers hear of them before the end of the
    // restore.
    post([] {
        const auto observers = state().observers;
        for (const auto& weak : observers)
            if (auto o = weak.lock()) o->store_restore_finished();
    });
}

// Kept until the next restore consumes it; a second call before then replaces the code.
void store_fail_next_restore(int error_code) { state().restore_failure = error_code; }

std::vector<StoreTransaction> store_finished_purchases() {
    load_unfinished();
    return state().finished;
}

// An outcome with no waiting payment stays queued for the next payment.
void store_set_outcome(StoreOutcome outcome, int error_code) {
    load_unfinished();
    state().outcomes.push_back({outcome, error_code});
    settle();
}

int store_waiting_payments() { return static_cast<int>(state().waiting.size()); }

std::vector<StoreTransaction> store_unfinished_transactions() {
    load_unfinished();
    return state().unfinished;
}

// Only states purchased, failed and restored are accepted; a purchasing entry rejects the whole
// text. Any bad entry gives nothing rather than a partial list.
std::optional<std::vector<StoreTransaction>> store_parse_transactions(const std::string& text, const char* list_name) {
    if (text.size() > kStoreMaxFileBytes) return std::nullopt;
    Json doc(json_loadb(text.data(), text.size(), 0, nullptr));
    if (!json_is_object(doc.get())) return std::nullopt;
    const json_t* list = json_object_get(doc.get(), list_name);
    const bool optional_list = std::string(list_name) == kStoreFinishedList;
    // Only the finished list may be absent, and then it is empty; an absent main list is an error.
    if (list == nullptr && optional_list) return std::vector<StoreTransaction>();
    if (!json_is_array(list) || json_array_size(list) > kMaxTransactions) return std::nullopt;
    std::vector<StoreTransaction> out;
    for (size_t i = 0; i < json_array_size(list); ++i) {
        const json_t* e = json_array_get(list, i);
        StoreTransaction t;
        const json_t* quantity = json_object_get(e, "quantity");
        const json_t* st = json_object_get(e, "state");
        const json_t* code = json_object_get(e, "error_code");
        const json_t* time = json_object_get(e, "time");
        if (!json_is_object(e) || !text_field(e, "id", &t.id) || t.id.empty() || !text_field(e, "product", &t.product) ||
            !json_is_integer(quantity) || !json_is_integer(st) || !json_is_integer(code) || !json_is_integer(time) ||
            !text_field(e, "username", &t.application_username) || !text_field(e, "error_text", &t.error_text))
            return std::nullopt;
        const json_t* receipt = json_object_get(e, "receipt");
        // Receipts are allowed up to 8192 bytes, more than the 1024-byte limit on other text
        // fields.
        if (!json_is_string(receipt) || json_string_length(receipt) > 8192) return std::nullopt;
        t.receipt.assign(json_string_value(receipt), json_string_length(receipt));
        // Restored transactions name the purchase they restore.
        if (json_object_get(e, "original") != nullptr && !text_field(e, "original", &t.original_id)) return std::nullopt;
        const json_int_t q = json_integer_value(quantity), s = json_integer_value(st), c = json_integer_value(code);
        // The 64-bit JSON integers must fit the 32-bit fields; the time is taken as it is.
        if (q < INT32_MIN || q > INT32_MAX || (s != kStorePurchased && s != kStoreFailed && s != kStoreRestored) ||
            c < INT32_MIN || c > INT32_MAX)
            return std::nullopt;
        t.quantity = static_cast<int32_t>(q);
        t.state = static_cast<int>(s);
        t.error_code = static_cast<int>(c);
        t.time_ms = json_integer_value(time);
        out.push_back(std::move(t));
    }
    return out;
}

namespace {
// Returns a new array whose reference the caller takes. Field names match what
// store_parse_transactions reads, and "original" is written only for restored copies.
json_t* transactions_json(const std::vector<StoreTransaction>& transactions) {
    json_t* list = json_array();
    for (const auto& t : transactions) {
        json_t* e = json_object();
        json_object_set_new(e, "id", json_stringn(t.id.data(), t.id.size()));
        json_object_set_new(e, "product", json_stringn(t.product.data(), t.product.size()));
        json_object_set_new(e, "quantity", json_integer(t.quantity));
        json_object_set_new(e, "username", json_stringn(t.application_username.data(), t.application_username.size()));
        json_object_set_new(e, "state", json_integer(t.state));
        json_object_set_new(e, "error_code", json_integer(t.error_code));
        json_object_set_new(e, "error_text", json_stringn(t.error_text.data(), t.error_text.size()));
        json_object_set_new(e, "receipt", json_stringn(t.receipt.data(), t.receipt.size()));
        json_object_set_new(e, "time", json_integer(t.time_ms));
        if (!t.original_id.empty())
            json_object_set_new(e, "original", json_stringn(t.original_id.data(), t.original_id.size()));
        json_array_append_new(list, e);
    }
    return list;
}
}  // namespace

// Gives an empty string if serializing fails.
std::string store_transactions_text(const std::vector<StoreTransaction>& transactions,
                                    const std::vector<StoreTransaction>& finished) {
    Json doc(json_object());
    json_object_set_new(doc.get(), kStoreUnfinishedList, transactions_json(transactions));
    json_object_set_new(doc.get(), kStoreFinishedList, transactions_json(finished));
    char* text = json_dumps(doc.get(), JSON_COMPACT | JSON_PRESERVE_ORDER);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// Codes 0 to 5 have fixed texts, with kStoreErrorCancelled covering 2; any other code is shown as
// a connection error carrying its number.
std::string store_error_text(int error_code) {
    switch (error_code) {
    case kStoreErrorCancelled: return "The payment was cancelled.";
    case 0: return "An unknown error occurred.";
    case 1: return "The client is not allowed to make the payment.";
    case 3: return "The payment is not valid.";
    case 4: return "The payment is not allowed.";
    case 5: return "The product is not available.";
    default: return "Cannot connect to the store (error " + std::to_string(error_code) + ").";
    }
}

// Resets loaded too, so the next call reads the file again.
void store_reset() {
    State& s = state();
    s = State();
}

}  // namespace host
