/*
 * Builds the promotion servers' addresses and cookie origin from host settings, picking the
 * sandbox, test or live host from the common data's server state and the staging flag. urlFor
 * makes that choice for every address. getCookieDomain makes it in the same order, sandbox before
 * staging, so cookies follow the host the pages come from.
 */
#include "purchase/TindralURLManager.h"

#include "account/NRVCommonData.h"
#include "host/host_settings.h"

namespace {

bool sandbox() { return NRVCommonData::getServerState() == NRVServerStateSandbox; }

}  // namespace

std::string TindralURLManager::urlFor(const char* path, bool staging) {
    const char* setting = host::kSettingPromoHostLive;
    const char* scheme = "https://";
    // Sandbox takes precedence over the staging flag: in the sandbox state, staging true still
    // gives the sandbox host over HTTPS.
    if (sandbox()) {
        setting = host::kSettingPromoHostSandbox;
    } else if (staging) {
        setting = host::kSettingPromoHostTest;
        scheme = "http://";
    }
    const std::string& hostPort = host::setting(setting);
    if (hostPort.empty()) return "";
    return scheme + hostPort + path;
}

std::string TindralURLManager::getInitServerURL(bool staging) { return urlFor("/init", staging); }
std::string TindralURLManager::getBadgeServerURL(bool staging) { return urlFor("/init/badge", staging); }
std::string TindralURLManager::getReviewServerURL(bool staging) { return urlFor("/api/review", staging); }
std::string TindralURLManager::getReviewLogServerURL(bool staging) { return urlFor("/logging/review", staging); }

TindralCookieOrigin TindralURLManager::getCookieDomain(bool staging) {
    const bool test = !sandbox() && staging;
    const std::string& domain = host::setting(test ? host::kSettingPromoTestCookieDomain : host::kSettingPromoCookieDomain);
    TindralCookieOrigin origin;
    if (domain.empty()) return origin;
    origin.domain = "." + domain;
    origin.url = std::string(test ? "http://" : "https://") + domain + "/";
    return origin;
}
