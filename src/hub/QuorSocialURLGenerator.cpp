#include "hub/QuorSocialURLGenerator.h"

#include "host/host_settings.h"
#include "hub/QuorSocialDefines.h"

namespace {

const char* const kProtocols[kQuorProtocolCount] = {"http", "https"};
const char* const kServers[kQuorServerCount] = {"", "sandbox", "test", "staging"};
const char* const kFriendsPrefixes[] = {"friends", "message", "addressbook"};

QuorSocialURLConfiguration*& shared() {
    static QuorSocialURLConfiguration* instance = nullptr;
    return instance;
}

std::mutex& shared_mutex() {
    static std::mutex m;
    return m;
}

}  // namespace

std::string QuorSocialDomainName(int64_t domainType) {
    if (domainType == 0) return host::setting(host::kSettingHubDomain);
    if (domainType == 1) return host::setting(host::kSettingHubMainDomain);
    return "";
}

std::string QuorSocialCookieURLForDomainType(int64_t domainType) {
    const std::string domain = QuorSocialDomainName(domainType == 1 ? 1 : 0);
    if (domain.empty()) return "";
    return "http://." + domain + "/";
}

QuorSocialURLConfiguration::QuorSocialURLConfiguration() { setDomainType(0); }

QuorSocialURLConfiguration& QuorSocialURLConfiguration::sharedInstance() {
    std::lock_guard<std::mutex> lock(shared_mutex());
    if (shared() == nullptr) shared() = new QuorSocialURLConfiguration();  // lives as long as the process
    return *shared();
}

void QuorSocialURLConfiguration::resetSharedInstance() {
    QuorSocialURLConfiguration& c = sharedInstance();
    std::lock_guard<std::mutex> lock(c.mutex_);
    c.protocolType_ = 0;
    c.serverType_ = 0;
    c.domainType_ = 0;
    c.cookieURL_ = QuorSocialCookieURLForDomainType(0);
}

void QuorSocialURLConfiguration::setProtocolType(int64_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    protocolType_ = value;
}

void QuorSocialURLConfiguration::setServerType(int64_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    serverType_ = value;
}

void QuorSocialURLConfiguration::setDomainType(int64_t value) {
    std::string cookie = QuorSocialCookieURLForDomainType(value);
    std::lock_guard<std::mutex> lock(mutex_);
    domainType_ = value;
    cookieURL_ = std::move(cookie);
}

std::string QuorSocialURLConfiguration::cookieURL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cookieURL_;
}

QuorSocialURLConfiguration::Snapshot QuorSocialURLConfiguration::snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Snapshot{protocolType_.load(), serverType_.load(), domainType_.load()};
}

bool QuorSocialURLConfiguration::applyServerChange(const std::optional<std::map<std::string, int64_t>>& userInfo) {
    if (!userInfo) return false;
    const struct {
        const char* key;
        int64_t count;
    } fields[3] = {{kQuorServerChangeParamToProtocol, kQuorProtocolCount},
                   {kQuorServerChangeParamToServer, kQuorServerCount},
                   {kQuorServerChangeParamToDomain, kQuorDomainCount}};
    int64_t values[3] = {0, 0, 0};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        auto it = userInfo->find(fields[i].key);
        if (it == userInfo->end()) continue;
        any = true;
        if (it->second < 0 || it->second >= fields[i].count) {
            QuorSDKLog(std::string("server change ignored: ") + fields[i].key + " is outside its table");
            return false;
        }
        values[i] = it->second;
    }
    if (!any) return false;
    std::string cookie = QuorSocialCookieURLForDomainType(values[2]);
    std::lock_guard<std::mutex> lock(mutex_);
    protocolType_ = values[0];
    serverType_ = values[1];
    domainType_ = values[2];
    cookieURL_ = std::move(cookie);
    return true;
}

bool QuorSocialURLGenerator::serverOfFriends(const std::string& path) {
    for (const char* prefix : kFriendsPrefixes)
        if (path.rfind(prefix, 0) == 0) return true;
    return false;
}

std::string QuorSocialURLGenerator::generate(const std::string& path, bool api) const {
    if (configuration_ == nullptr) return "";
    const QuorSocialURLConfiguration::Snapshot c = configuration_->snapshot();
    if (c.protocolType < 0 || c.protocolType >= kQuorProtocolCount || c.serverType < 0 ||
        c.serverType >= kQuorServerCount || c.domainType < 0 || c.domainType >= kQuorDomainCount)
        return "";
    const std::string D = QuorSocialDomainName(c.domainType);
    if (D.empty()) return "";
    const std::string S = kServers[c.serverType];
    const std::string F = serverNameOfFriends();
    const std::string word = api ? "api" : "hub";
    const bool friends = serverOfFriends(path);
    std::string host;
    if (c.serverType == 0) host = friends ? F + "-" + word + "." + D : word + "." + D;
    else host = friends ? S + "-" + F + "-" + word + "." + D : S + "-" + word + "." + D;
    if (api && friends) host += "/api";
    return std::string(kProtocols[c.protocolType]) + "://" + host + "/";
}

std::string QuorSocialURLGenerator::generateRequestPath(const std::string& path) const { return generate(path, true); }

std::string QuorSocialURLGenerator::generateWebPath(const std::string& path) const { return generate(path, false); }
