// The hub's addresses: one shared configuration of three small integers (protocol, server and
// domain type) and a generator that turns them and a path into the base URL of the API host,
// the web host or the friend host, and names the cookie URL of the current domain.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

inline constexpr const char* kQuorServerChangeNotificationName = "__quor_server_change";
inline constexpr const char* kQuorServerChangeParamToProtocol = "__to_protocol";
inline constexpr const char* kQuorServerChangeParamToServer = "__to_server";
inline constexpr const char* kQuorServerChangeParamToDomain = "__to_domain";

// Sizes of the three tables: protocols "http" and "https"; servers live, "sandbox", "test" and
// "staging"; domains regional and main.
inline constexpr int64_t kQuorProtocolCount = 2;
inline constexpr int64_t kQuorServerCount = 4;
inline constexpr int64_t kQuorDomainCount = 2;

// The three fields are read on worker threads (the address-book requests) while the server-change
// handling writes them, so each is atomic and the cookie URL sits behind a lock; snapshot reads
// all three as one consistent set.
class QuorSocialURLConfiguration {
public:
    struct Snapshot {
        int64_t protocolType = 0;
        int64_t serverType = 0;
        int64_t domainType = 0;
    };

    static QuorSocialURLConfiguration& sharedInstance();
    // Back to the values at creation (tests).
    static void resetSharedInstance();

    int64_t protocolType() const { return protocolType_.load(); }
    void setProtocolType(int64_t value);
    int64_t serverType() const { return serverType_.load(); }
    void setServerType(int64_t value);
    int64_t domainType() const { return domainType_.load(); }
    // Writes the field and derives the cookie URL of the new domain type.
    void setDomainType(int64_t value);
    // "http://." followed by the domain and "/": the main domain for domain type 1, the regional
    // one for every other value; "" while that domain is not configured.
    std::string cookieURL() const;
    Snapshot snapshot() const;

    // The server-change notification's user information (key to integer). Without any of the
    // three keys nothing changes; otherwise all three are written, protocol, server, domain, an
    // absent key counting as 0. A value outside its table changes nothing and is logged by key
    // name. Returns whether the fields were written.
    bool applyServerChange(const std::optional<std::map<std::string, int64_t>>& userInfo);

    QuorSocialURLConfiguration();

private:
    mutable std::mutex mutex_;  // guards cookieURL_ and keeps snapshots whole
    std::atomic<int64_t> protocolType_{0};
    std::atomic<int64_t> serverType_{0};
    std::atomic<int64_t> domainType_{0};
    std::string cookieURL_;
};

// The hub domain of a domain type (0 regional, 1 main) from the settings; "" when not configured
// or outside the table.
std::string QuorSocialDomainName(int64_t domainType);
// The cookie URL of a domain type, as QuorSocialURLConfiguration::cookieURL describes.
std::string QuorSocialCookieURLForDomainType(int64_t domainType);

class QuorSocialURLGenerator {
public:
    QuorSocialURLGenerator() = default;
    QuorSocialURLConfiguration* configuration() const { return configuration_; }
    void setConfiguration(QuorSocialURLConfiguration* configuration) { configuration_ = configuration; }

    // The base URL of a JSON request to the path (the path only chooses the host), ending in "/";
    // "" without a configuration, with a value outside its table or an unconfigured domain.
    std::string generateRequestPath(const std::string& path) const;
    // The base URL of a hub web page at the path; "" as above.
    std::string generateWebPath(const std::string& path) const;
    // Whether the path starts with "friends", "message" or "addressbook".
    static bool serverOfFriends(const std::string& path);
    static std::string serverNameOfFriends() { return "friend"; }

private:
    std::string generate(const std::string& path, bool api) const;
    QuorSocialURLConfiguration* configuration_ = nullptr;
};
