/*
 * Persists purchase records as enciphered JSON files in Documents. Saving encodes the record's
 * present properties into a JSON object, wraps it under the root key, dumps compact text,
 * enciphers it with the archive key setting and hands it to the host's private-file writer.
 * Loading runs the reverse path: read the file within the size limit, decipher, parse, take the
 * root key, decode. The anonymous helpers map each optional to a JSON key and back. A missing key
 * leaves a property empty, while a key of the wrong type fails the whole decode.
 */
#include "purchase/InAppData.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/host_file.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_settings.h"

namespace {

// snprintf returns the untruncated length, so a 300-character line gives n = 300 and only the 255
// written bytes before the terminator are passed on.
void logLine(const char* function, int line, const char* message) {
    char text[256];
    const int n = std::snprintf(text, sizeof text, "[%s %s:%d] %s\n", "InAppData", function, line, message);
    if (n > 0) host::log_write(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
}

// Deleter that drops one reference, so each Json holder owns exactly one jansson reference.
struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};
using Json = std::unique_ptr<json_t, JsonFree>;

// A value missing on either side is unequal, so two records that both lack pid do not match.
template <typename T>
bool sameValue(const std::optional<T>& mine, const std::optional<T>& theirs) {
    return mine.has_value() && theirs.has_value() && *mine == *theirs;
}

// json_object_set_new takes over the new integer's reference; an absent value adds no key.
void putNumber(json_t* object, const char* key, const std::optional<int64_t>& value) {
    if (value) json_object_set_new(object, key, json_integer(*value));
}

bool putText(json_t* object, const char* key, const std::optional<std::string>& value) {
    if (!value) return true;
    json_t* text = json_stringn(value->data(), value->size());
    if (text == nullptr) return false;  // not UTF-8
    json_object_set_new(object, key, text);
    return true;
}

// A missing key leaves out untouched, so a fresh record keeps that property empty. A present
// non-integer such as "3" or 3.0 rejects the whole record.
bool getNumber(const json_t* object, const char* key, std::optional<int64_t>* out) {
    const json_t* v = json_object_get(object, key);
    if (v == nullptr) return true;
    if (!json_is_integer(v)) return false;
    *out = json_integer_value(v);
    return true;
}

// Copies by the stored length rather than up to the first NUL.
bool getText(const json_t* object, const char* key, std::optional<std::string>* out) {
    const json_t* v = json_object_get(object, key);
    if (v == nullptr) return true;
    if (!json_is_string(v)) return false;
    out->emplace(json_string_value(v), json_string_length(v));
    return true;
}

// An empty result means there is no Documents folder; every caller checks for it before touching
// the disk.
std::string documentPath(const std::string& name) {
    const auto folder = InAppData::applicationDocumentsDirectory();
    return folder ? *folder + "/" + name : std::string();
}

}  // namespace

bool InAppData::saveInAppData() const {
    Json root(encode());
    // A null from encode (text not UTF-8) and a failed encipher both end in the same message.
    const auto bytes = root ? archive(root.get()) : std::nullopt;
    if (!bytes) {
        logLine(__func__, __LINE__, "the purchase record cannot be archived");
        return false;
    }
    if (!writeDocument(kDataFileName, *bytes)) {
        logLine(__func__, __LINE__, "the purchase record could not be written");
        return false;
    }
    return true;
}

void InAppData::resetData() {
    state.reset();
    pid.reset();
    quantity.reset();
    uid.reset();
    currency.reset();
    price.reset();
    transaction.reset();
}

// The pointer check lets a record equal itself even when properties are missing, which sameValue
// alone would deny.
bool InAppData::isEqualToInAppData(const InAppData* other) const {
    if (other == this) return true;
    if (other == nullptr) return false;
    return sameValue(state, other->state) && sameValue(pid, other->pid) && sameValue(quantity, other->quantity) &&
           sameValue(uid, other->uid) && sameValue(currency, other->currency) && sameValue(price, other->price) &&
           sameValue(transaction, other->transaction);
}

std::shared_ptr<InAppData> InAppData::copy() const { return std::make_shared<InAppData>(*this); }

std::string InAppData::description() const {
    auto text = [](const std::optional<std::string>& v) { return v ? *v : std::string("(null)"); };
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "state %d, pid ", static_cast<int>(state.value_or(0)));
    std::string out = numbers;
    out += text(pid);
    std::snprintf(numbers, sizeof numbers, ", quantity %d, uid %" PRId64 ", currency ", static_cast<int>(quantity.value_or(0)),
                  uid.value_or(0));
    out += numbers;
    out += text(currency) + ", price " + text(price) + ", transaction " + text(transaction);
    return out;
}

// The holder frees the object on each early return; release hands the caller its only reference.
json_t* InAppData::encode() const {
    Json object(json_object());
    putNumber(object.get(), "state", state);
    if (!putText(object.get(), "pid", pid)) return nullptr;
    putNumber(object.get(), "quantity", quantity);
    putNumber(object.get(), "uid", uid);
    if (!putText(object.get(), "currency", currency) || !putText(object.get(), "price", price) ||
        !putText(object.get(), "transaction", transaction))
        return nullptr;
    return object.release();
}

std::shared_ptr<InAppData> InAppData::decode(const json_t* object) {
    if (!json_is_object(object)) return nullptr;
    auto record = create();
    // Any failing getter drops the partly filled record, which the shared pointer frees.
    if (!getNumber(object, "state", &record->state) || !getText(object, "pid", &record->pid) ||
        !getNumber(object, "uid", &record->uid) || !getNumber(object, "quantity", &record->quantity) ||
        !getText(object, "currency", &record->currency) || !getText(object, "price", &record->price) ||
        !getText(object, "transaction", &record->transaction))
        return nullptr;
    return record;
}

std::optional<std::string> InAppData::applicationDocumentsDirectory() {
    const std::string& documents = host::app_paths().documents;
    if (documents.empty()) return std::nullopt;
    return documents;
}

// A missing or oversized file returns null silently; only contents that cannot be deciphered or
// decoded are logged.
std::shared_ptr<InAppData> InAppData::loadData() {
    const auto bytes = readDocument(kDataFileName);
    if (!bytes) return nullptr;
    auto record = recordOfArchive(*bytes);
    if (!record) logLine(__func__, __LINE__, "the pending purchase file cannot be read; it counts as absent");
    return record;
}

bool InAppData::checkDBFile() {
    const std::string path = documentPath(kDataFileName);
    std::error_code ec;
    // The error_code overload makes a filesystem error count as absent instead of throwing.
    return !path.empty() && std::filesystem::exists(path, ec);
}

void InAppData::removeDataFile() {
    const std::string path = documentPath(kDataFileName);
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec) && !std::filesystem::remove(path, ec))
        logLine(__func__, __LINE__, "the pending purchase file could not be removed");
}

std::optional<NRVData> InAppData::archive(const json_t* root) {
    if (root == nullptr) return std::nullopt;
    Json document(json_object());
    // json_object_set adds its own reference, so the caller's reference to root survives when the
    // wrapper is freed.
    json_object_set(document.get(), kRootKey, const_cast<json_t*>(root));
    char* text = json_dumps(document.get(), JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_ENCODE_ANY);
    if (text == nullptr) return std::nullopt;
    // json_dumps allocates with malloc, so the text is copied into bytes and released with free.
    const NRVData plain(text, text + std::strlen(text));
    std::free(text);
    return NRVAES256EncryptWithKey(plain, host::setting(host::kSettingIapArchiveKey));
}

json_t* InAppData::unarchive(const NRVData& bytes) {
    // Size is checked before deciphering: empty input or anything over 8388608 bytes is refused.
    if (bytes.empty() || bytes.size() > kMaxArchiveBytes) return nullptr;
    const auto plain = NRVAES256DecryptWithKey(bytes, host::setting(host::kSettingIapArchiveKey));
    if (!plain) return nullptr;
    Json document(json_loadb(reinterpret_cast<const char*>(plain->data()), plain->size(), 0, nullptr));
    json_t* root = json_object_get(document.get(), kRootKey);
    // The root is increfed because the parsed document, and with it the root, is freed on return.
    return root ? json_incref(root) : nullptr;
}

std::optional<NRVData> InAppData::readDocument(const std::string& name) {
    const std::string path = documentPath(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    NRVData bytes;
    char buffer[8192];
    // The last short read fails but leaves gcount > 0, so it is still appended; a 20000-byte file
    // arrives as 8192, 8192 and 3616.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // Stops as soon as the total passes the limit, so a file of 8388609 bytes yields nothing.
        if (bytes.size() > kMaxArchiveBytes) return std::nullopt;
    }
    return bytes;
}

bool InAppData::writeDocument(const std::string& name, const NRVData& bytes) {
    const std::string path = documentPath(name);
    return !path.empty() && host::file_replace_private(path, bytes.data(), bytes.size());
}

std::shared_ptr<InAppData> InAppData::recordOfArchive(const NRVData& bytes) {
    // A null root from unarchive reaches decode, which rejects it because it is not an object.
    Json root(unarchive(bytes));
    return decode(root.get());
}

std::optional<std::vector<std::shared_ptr<InAppData>>> InAppData::listOfArchive(const NRVData& bytes) {
    Json root(unarchive(bytes));
    if (!json_is_array(root.get())) return std::nullopt;
    std::vector<std::shared_ptr<InAppData>> list;
    for (size_t i = 0; i < json_array_size(root.get()); ++i) {
        // One element that does not decode fails the whole list; an empty array gives an empty
        // list.
        auto record = decode(json_array_get(root.get(), i));
        if (!record) return std::nullopt;
        list.push_back(std::move(record));
    }
    return list;
}
