/*
 * Stores the agreement reply as a property-list file in the app's Documents folder, with the file
 * name chosen by server state so that live, staging and sandbox data never share a file. Paths
 * come from applicationDocumentsDirectory through getDBFilePath. Without a Documents folder, every
 * path-based call gives up, returning nothing, false or null.
 */
#include "account/AgreementData.h"

#include <cstdio>
#include <unistd.h>

#include "account/NRVCommonData.h"
#include "host/host_paths.h"
#include "host/host_plist.h"

std::optional<std::string> AgreementData::applicationDocumentsDirectory() {
    const std::string& documents = host::app_paths().documents;
    if (documents.empty()) return std::nullopt;
    return documents;
}

std::string AgreementData::getAgreementDataFileName() {
    switch (NRVCommonData::getServerState()) {
    case NRVServerStateLive: return "AgreementData.plist";
    case NRVServerStateStaging: return "AgreenmentDataForStaging.plist";
    default: return "AgreementDataForSandbox.plist";
    }
}

std::string AgreementData::getAUSessionDataFileName() {
    switch (NRVCommonData::getServerState()) {
    case NRVServerStateLive: return "AUSessionData.plist";
    case NRVServerStateStaging: return "AUSessionDataForStaging.plist";
    default: return "AUSessionDataForSandbox.plist";
    }
}

std::optional<std::string> AgreementData::getDBFilePath() {
    const auto dir = applicationDocumentsDirectory();
    if (!dir) return std::nullopt;
    return *dir + "/" + getAgreementDataFileName();
}

bool AgreementData::checkDBFile() {
    const auto path = getDBFilePath();
    // access with F_OK tests only whether the file exists, not whether it can be read.
    return path && ::access(path->c_str(), F_OK) == 0;
}

json_t* AgreementData::checkInvalidDictionary(const json_t* dictionary) {
    if (!json_is_object(dictionary)) return nullptr;
    json_t* out = json_object();
    const char* key;
    json_t* value;
    // Each nested object is cleaned recursively and never yields null, since it is an object;
    // other values are deep-copied, and json_object_set_new takes over the copy. Example: {a:
    // null, b: {c: null, d: 1}} becomes {b: {d: 1}}.
    json_object_foreach(const_cast<json_t*>(dictionary), key, value) {
        if (json_is_null(value)) continue;
        json_t* copy = json_is_object(value) ? checkInvalidDictionary(value) : json_deep_copy(value);
        if (copy != nullptr) json_object_set_new(out, key, copy);
    }
    return out;
}

bool AgreementData::saveAgreementData(const json_t* reply) {
    const auto path = getDBFilePath();
    if (!path) return false;
    json_t* clean = checkInvalidDictionary(reply);
    // json_decref accepts null, so a reply that is not an object still falls through to return
    // false.
    const bool ok = clean != nullptr && host::plist_save_file(*path, clean);
    json_decref(clean);
    return ok;
}

json_t* AgreementData::loadAgreementData() {
    const auto path = getDBFilePath();
    if (!path) return nullptr;
    json_t* data = host::plist_load_file(*path);
    // A file whose top level is not a dictionary is released and treated as absent.
    if (!json_is_object(data)) {
        json_decref(data);
        return nullptr;
    }
    return data;
}

void AgreementData::resetAgreementData() {
    const auto dir = applicationDocumentsDirectory();
    if (!dir) return;
    // Failures to remove, such as a missing session file, are ignored.
    std::remove((*dir + "/" + getAUSessionDataFileName()).c_str());
    if (checkDBFile()) std::remove(getDBFilePath()->c_str());
}
