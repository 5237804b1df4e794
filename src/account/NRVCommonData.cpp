/*
 * Gathers device and application facts into a JSON dictionary that server requests merge in, and
 * maps the preferred language to a code from a built-in table. It also holds process-wide state:
 * the server environment, an application identifier and two weakly held delegates. That state
 * lives in file-level globals reached through static methods, while the singleton object carries
 * only the delegates. The language table is parsed once on first use under a mutex and then lent
 * to callers. reset returns the server state, the identifier and the delegates to their starting
 * values but keeps the parsed table.
 */
#include "account/NRVCommonData.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "host/host_bundle.h"
#include "host/host_device.h"
#include "platform/CountryInformation.h"
#include "platform/RZ_helper.h"

namespace {

// Stays -1 until the first setServerState call, and reset puts it back.
int64_t g_serverState = NRVServerStateUnset;
// Read from the bundle identifier on first need unless setAppID set it earlier; setAppID also
// replaces a value already read.
std::optional<std::string> g_appID;
std::mutex g_tableMutex;
json_t* g_languageTable = nullptr;

// Values are the codes returned; needmoreinfo marks a language that needs its script or region
// before a code can be chosen.
constexpr const char* kLanguageTable =
    R"({"ko":"ko","en":"en","ja":"ja","zh-hans":"zh-hans","zh-hant":"zh-hant","ru":"ru","de":"de","fr":"fr",)"
    R"("es":"es","id":"id","th":"th","tr":"tr","ms":"ms","vi":"vi","it":"it","zh":"needmoreinfo","pt":"pt",)"
    R"("zh_HK":"zh-hant","zh_TW":"zh-hant","zh_MO":"zh-hant","zh_CN":"zh-hans","zh_SG":"zh-hans"})";

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Two-letter parts are matched against the alpha2 column of theCountries exactly as given, case
// included.
bool is_country_code(const std::string& code) {
    if (code.size() != 2) return false;
    for (const CountryRow& row : theCountries)
        if (std::strcmp(row.alpha2, code.c_str()) == 0) return true;
    return false;
}

std::optional<std::string> table_value(const std::string& key) {
    const json_t* table = NRVCommonData::getLanguageTable();
    const char* v = table ? json_string_value(json_object_get(table, key.c_str())) : nullptr;
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

std::optional<std::string> bundle_text(const char* key) { return host::bundle_info(key); }

}  // namespace

NRVCommonData& NRVCommonData::sharedInstance() {
    // Allocated once and never deleted, so the reference stays valid for the life of the process.
    static NRVCommonData* instance = new NRVCommonData();
    return *instance;
}

json_t* NRVCommonData::getNRVCommonDictionary() {
    const host::DeviceProfile& device = host::device_profile();
    if (!g_appID) g_appID = bundle_text("CFBundleIdentifier");
    // An empty country counts as missing, which ends the dictionary there.
    const std::optional<std::string> country =
        device.country.empty() ? std::nullopt : std::optional<std::string>(device.country);
    const std::pair<const char*, std::optional<std::string>> entries[] = {
        {"market", std::string("apple")},
        {"appid", g_appID},
        {"appversion", bundle_text("CFBundleVersion")},
        {"device", device.machine},
        {"osversion", device.system_version},
        {"country", country},
        {"language", getPlatformLanguageCode()},
        {"mac", getMacAddress()},
        {"mcc", getMobileCountryCode()},
        {"mnc", getMobileNetworkCode()},
    };
    json_t* out = json_object();
    if (out == nullptr) return nullptr;
    // With no appid, only market is written; with an empty device country, only the five entries
    // before country are written.
    for (const auto& [key, value] : entries) {
        if (!value) break;  // the dictionary ends at the first missing value
        json_object_set_new(out, key, json_stringn(value->data(), value->size()));
    }
    return out;
}

json_t* NRVCommonData::appendNRVCommonDictionary(const json_t* request) {
    // The request itself is never changed; if the copy or the dictionary cannot be made, whatever
    // was built is released and null is returned.
    if (!json_is_object(request)) return nullptr;
    json_t* out = json_deep_copy(request);
    json_t* common = getNRVCommonDictionary();
    if (out == nullptr || common == nullptr) {
        json_decref(out);
        json_decref(common);
        return nullptr;
    }
    // json_object_update overwrites existing keys, so a key present in both ends with the common
    // value.
    json_object_update(out, common);
    json_decref(common);
    return out;
}

std::string NRVCommonData::getAppID() {
    // Builds the whole dictionary to read one key, so an absent appid gives an empty string.
    json_t* common = getNRVCommonDictionary();
    const char* v = json_string_value(json_object_get(common, "appid"));
    std::string out = v ? v : "";
    json_decref(common);
    return out;
}

bool NRVCommonData::setAppID(const std::string& appID) {
    g_appID = appID;
    return true;
}

std::optional<std::string> NRVCommonData::getCurrentLanguage() { return getPlatformLanguageCode(); }

std::optional<std::string> NRVCommonData::getPlatformLanguageCode() { return getPlatformLanguageCode(std::nullopt); }

std::optional<std::string> NRVCommonData::getPlatformLanguageCode(const std::optional<std::string>& identifier) {
    // Identifiers split on both - and _, so en-US, en_US and zh-Hant-TW all parse.
    const std::string id = identifier ? *identifier : host::device_profile().preferred_language;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t cut = id.find_first_of("-_", start);
        parts.push_back(id.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    std::string language = lower(parts[0]);
    std::string script, region;
    if (parts.size() >= 2) {
        // zh-Hant-TW gives language zh, script hant and region TW; fr-CA gives region CA when CA
        // is listed in theCountries.
        if (is_country_code(parts[1])) {
            region = upper(parts[1]);
        } else {
            script = lower(parts[1]);
            // With three or more parts the last one is the region, and any parts between the
            // script and the region are ignored.
            if (parts.size() >= 3) region = upper(parts.back());
        }
    }
    const std::optional<std::string> found = table_value(language);
    // A language the table does not list, such as nl, maps to en.
    if (!found) return std::string("en");
    if (*found != "needmoreinfo") return found;
    if (!script.empty()) {
        const std::string joined = lower(language + "-" + script);
        const std::optional<std::string> by_script = table_value(joined);
        // Returns at once when the script key is missing, giving no value: zh-Latn looks up
        // zh-latn, finds nothing and returns empty, while zh-Hant returns zh-hant.
        if (!by_script || *by_script != "needmoreinfo") return by_script;
        // A script entry of needmoreinfo makes the region lookup below use language-script as its
        // base.
        language = joined;
    }
    if (!region.empty()) {
        // Region keys join with an underscore and upper case: zh with region HK looks up zh_HK and
        // returns zh-hant.
        if (auto by_region = table_value(language + "_" + region)) return by_region;
    }
    // Only zh has a fallback, so a bare zh, or zh with an unlisted region, gives zh-hant.
    if (auto fallback = getDefaultLanguageCode(language)) return fallback;
    return std::string("en");
}

const json_t* NRVCommonData::getLanguageTable() {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    // Parsed under the lock; a parse failure leaves null, so a later call tries again.
    if (g_languageTable == nullptr) g_languageTable = json_loads(kLanguageTable, 0, nullptr);
    return g_languageTable;
}

std::optional<std::string> NRVCommonData::getDefaultLanguageCode(const std::string& language) {
    if (language == "zh") return std::string("zh-hant");
    return std::nullopt;
}

std::string NRVCommonData::getMacAddress() {
    char address[64] = {};
    // A nonzero status yields an empty string, which still counts as present in the common
    // dictionary.
    if (GetMacAddress(address, sizeof address) != 0) return "";
    return upper(address);
}

std::string NRVCommonData::getMobileCountryCode() { return host::device_profile().mcc; }
std::string NRVCommonData::getMobileNetworkCode() { return host::device_profile().mnc; }

bool NRVCommonData::processQuorInterwork(const std::string& url, void* from) {
    const size_t colon = url.find(':');
    // The scheme is compared without regard to case, so INTERWORK:open matches and a URL with an
    // http scheme does not.
    if (colon == std::string::npos || lower(url.substr(0, colon)) != "interwork") return false;
    // True for any interwork URL even when no delegate is alive to be told.
    if (auto d = sharedInstance().interworkDelegate.lock()) d->NRVInterworkDidLoad(url, from);
    return true;
}

bool NRVCommonData::setServerState(int64_t state) {
    // Later calls return true without storing or notifying, so the delegate only ever hears the
    // first value.
    if (g_serverState != NRVServerStateUnset) return true;
    g_serverState = state;
    if (auto d = sharedInstance().delegate.lock()) d->serverStateDidSet(state);
    return true;
}

int64_t NRVCommonData::getServerState() { return g_serverState; }

std::string NRVCommonData::getCommonModuleVersion() { return "1.3.2"; }

void NRVCommonData::reset() {
    g_serverState = NRVServerStateUnset;
    g_appID.reset();
    sharedInstance().interworkDelegate.reset();
    sharedInstance().delegate.reset();
}
