// The purchase module's record of one store purchase (product, quantity, buyer, the price and
// currency charged, the transaction text) and its two enciphered archives in Documents: the
// pending purchase ("NRVCommon.archive"), kept from the store's completion until the game has
// granted it, and the billing log ("NRVCommonLogs.archive", a list of records). An archive is JSON
// with its root under "IapData", enciphered with AES-256-CBC under the archive key setting and
// replaced atomically. Records are shared: "the same record" means the same object.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/NRVEncryption.h"

class InAppData {
public:
    static constexpr const char* kDataFileName = "NRVCommon.archive";
    static constexpr const char* kLogsFileName = "NRVCommonLogs.archive";
    static constexpr const char* kRootKey = "IapData";
    // An archive longer than this is not read.
    static constexpr size_t kMaxArchiveBytes = 8 * 1024 * 1024;

    static std::shared_ptr<InAppData> create() { return std::make_shared<InAppData>(); }

    // Every property may be missing.
    std::optional<int64_t> state;
    std::optional<std::string> pid;
    std::optional<int64_t> quantity;
    std::optional<int64_t> uid;
    std::optional<std::string> currency;
    std::optional<std::string> price;
    std::optional<std::string> transaction;

    // Writes the record into the pending-purchase archive; false when it cannot be written (the
    // old file then stands).
    bool saveInAppData() const;
    // Clears all seven properties.
    void resetData();
    // The same object, or every property present in the receiver and equal in the other, in the
    // order state, pid, quantity, uid, currency, price, transaction. A property missing in the
    // receiver never compares equal.
    bool isEqualToInAppData(const InAppData* other) const;
    bool isEqual(const InAppData* other) const { return other != nullptr && isEqualToInAppData(other); }
    // A new record with the same seven values.
    std::shared_ptr<InAppData> copy() const;
    // "state %d, pid %@, quantity %d, uid %lld, currency %@, price %@, transaction %@": missing
    // numbers print 0, missing texts "(null)". It holds the receipt: never log it.
    std::string description() const;

    // The record as a JSON object of its present properties (new reference); null when a text is
    // not UTF-8.
    json_t* encode() const;
    // A record of an object whose keys, where present, hold numbers (integers) or texts as the
    // properties do; null otherwise.
    static std::shared_ptr<InAppData> decode(const json_t* object);

    static std::string getVersion() { return "2.12.3"; }
    // Documents, or nothing when there is none.
    static std::optional<std::string> applicationDocumentsDirectory();
    // The pending purchase; null when the file is missing, or cannot be deciphered or decoded
    // (that file stays until the next save replaces it).
    static std::shared_ptr<InAppData> loadData();
    static bool checkDBFile();
    static void removeDataFile();

    // ---- Archives ----
    // The archive bytes of a root value: {"IapData": root} enciphered; nothing when it cannot be
    // encoded or enciphered.
    static std::optional<NRVData> archive(const json_t* root);
    // The root value of archive bytes (new reference); null when they cannot be deciphered,
    // parsed, or lack the root key.
    static json_t* unarchive(const NRVData& bytes);
    // Reads a Documents file whole (nothing when missing, unreadable or too long).
    static std::optional<NRVData> readDocument(const std::string& name);
    // Replaces a Documents file atomically with bytes only the owner may read.
    static bool writeDocument(const std::string& name, const NRVData& bytes);
    // The pending-purchase archive's record of bytes; null when they are not one.
    static std::shared_ptr<InAppData> recordOfArchive(const NRVData& bytes);
    // The billing log archive's list of bytes; nothing when they are not one.
    static std::optional<std::vector<std::shared_ptr<InAppData>>> listOfArchive(const NRVData& bytes);
};
