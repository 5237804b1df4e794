/*
 * Builds a JSON object of version texts for the application's modules. The constructor fills a map
 * from class name to module key out of kModules. startCollector walks that map and looks each name
 * up among the five classes in linkedClasses. For each one found, it stores the class's version
 * under the module key and its SDK version under the key without the "nrv_" prefix.
 * startCollectorExt then adds two more entries, but only when the ad classes are found. The object
 * owns both JSON objects and frees them when it is destroyed.
 */
#include "account/ActiveUserCollectVersion.h"

#include "account/ActiveUser.h"
#include "hub/Sorrelwick.h"
#include "purchase/InAppData.h"
#include "purchase/Tindral.h"
#include "purchase/TokenSenderDelegate.h"

namespace {

// Class name -> module key, in the order the collector asks.
const char* const kModules[][2] = {
    {"Sorrelwick", "nrv_hub"},
    {"ActiveUser", "nrv_activeuser"},
    {"InAppData", "nrv_inapp_apple"},
    {"TokenSenderDelegate", "nrv_push"},
    {"Tindral", "nrv_tindral"},
    {"NRVSocialMediaKakao", "nrv_socialmedia"},
    {"MoPubManager", "nrv_mopub"},
    {"TapjoyManagerController", "nrv_tapjoy"},
    {"ChartBoostManager", "nrv_chartboost"},
    {"NRVModuleSns", "nrv_platform"},
    {"QuorIAPDataManager", "nrv_quoriap"},
    {"QuorAdultAuthorizationViewController", "nrv_quorauth_adult"},
    {"NRVBannerManager", "nrv_banner"},
    {"NRVCouponManager", "nrv_coupon"},
};

// The ad packages' classes that the collector looks for; neither is linked into this program.
constexpr const char* kAdRequestClass = "AdsRequest";
constexpr const char* kAdViewClass = "AdsView";

void put(json_t* dict, const char* key, const std::string& text) {
    // json_stringn returns null for text that is not valid UTF-8; the key is then left unset
    // rather than set to null.
    json_t* v = json_stringn(text.data(), text.size());
    if (v != nullptr) json_object_set_new(dict, key, v);
}

}  // namespace

const std::vector<ActiveUserModuleClass>& ActiveUserCollectVersion::linkedClasses() {
    static const std::vector<ActiveUserModuleClass> classes = {
        {"Sorrelwick", &Sorrelwick::getVersion, nullptr, nullptr, nullptr},
        {"ActiveUser", &ActiveUser::getVersion, nullptr, nullptr, nullptr},
        {"InAppData", &InAppData::getVersion, nullptr, nullptr, nullptr},
        {"TokenSenderDelegate", &TokenSenderDelegate::getVersion, nullptr, nullptr, nullptr},
        {"Tindral", &Tindral::getVersion, nullptr, nullptr, nullptr},
    };
    return classes;
}

const ActiveUserModuleClass* ActiveUserCollectVersion::classNamed(const std::string& name) {
    // A linear search by exact name over the five linked classes; it returns null for any other
    // name, such as the nine kModules names with no linked class.
    for (const ActiveUserModuleClass& c : linkedClasses())
        if (name == c.name) return &c;
    return nullptr;
}

ActiveUserCollectVersion::ActiveUserCollectVersion() : versionsDic_(json_object()), moduleNameWithClass_(json_object()) {
    for (const auto& row : kModules) json_object_set_new(moduleNameWithClass_, row[0], json_string(row[1]));
}

ActiveUserCollectVersion::~ActiveUserCollectVersion() {
    json_decref(versionsDic_);
    json_decref(moduleNameWithClass_);
}

void ActiveUserCollectVersion::startCollector() {
    const char* name;
    json_t* key;
    json_object_foreach(moduleNameWithClass_, name, key) {
        const ActiveUserModuleClass* c = classNamed(name);
        if (c == nullptr) continue;
        const std::string module = json_string_value(key);
        if (c->getVersion != nullptr) put(versionsDic_, module.c_str(), c->getVersion());
        if (c->getSDKVersion != nullptr) {  // under the key without its "nrv_"
            // rfind at position 0 tests for the prefix, so "nrv_hub" gives "hub", and a key
            // without the prefix is used as it is.
            const std::string bare = module.rfind("nrv_", 0) == 0 ? module.substr(4) : module;
            put(versionsDic_, bare.c_str(), c->getSDKVersion());
        }
    }
    startCollectorExt();
}

void ActiveUserCollectVersion::startCollectorExt() {
    // Neither name is in linkedClasses, so classNamed returns null and neither entry is written
    // here.
    if (const ActiveUserModuleClass* c = classNamed(kAdRequestClass); c != nullptr && c->sdkVersion != nullptr)
        put(versionsDic_, "admob", c->sdkVersion());
    if (const ActiveUserModuleClass* c = classNamed(kAdViewClass); c != nullptr && c->version != nullptr)
        put(versionsDic_, "millennial", c->version());
}
