// The common module's shared data: the device dictionary every server request carries, the
// device language as a platform language code, the hardware address and carrier codes, and the
// process-wide server environment (set once; it selects servers and storage keys).
#pragma once
#include <jansson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Told about "interwork" URLs.
class NRVInterworkDelegate {
public:
    virtual ~NRVInterworkDelegate() = default;
    virtual void NRVInterworkDidLoad(const std::string& url, void* from) = 0;
};

// Told once the server state is set.
class NRVCommonDataDelegate {
public:
    virtual ~NRVCommonDataDelegate() = default;
    virtual void serverStateDidSet(int64_t state) = 0;
};

// Server environments.
enum : int64_t { NRVServerStateUnset = -1, NRVServerStateLive = 0, NRVServerStateStaging = 1, NRVServerStateSandbox = 2 };

class NRVCommonData {
public:
    static NRVCommonData& sharedInstance();

    // A new JSON object (the caller owns the reference) with "market", "appid", "appversion",
    // "device", "osversion", "country", "language", "mac", "mcc" and "mnc" in that order, ending
    // before the first value that is missing; null when it cannot be built.
    static json_t* getNRVCommonDictionary();
    // A new object: a copy of the request with the common device dictionary added; a key in
    // both takes the common value. Null when request is not an object.
    static json_t* appendNRVCommonDictionary(const json_t* request);

    static std::string getAppID();
    static bool setAppID(const std::string& appID);

    static std::optional<std::string> getCurrentLanguage();
    static std::optional<std::string> getPlatformLanguageCode();
    // The platform code of a language identifier (the first preferred language when none is
    // given); nothing when the table names neither the script nor a fallback.
    static std::optional<std::string> getPlatformLanguageCode(const std::optional<std::string>& identifier);
    // The built-in language table (borrowed; null when it does not parse).
    static const json_t* getLanguageTable();
    static std::optional<std::string> getDefaultLanguageCode(const std::string& language);

    // The address of the device's interface as upper-case hex pairs joined by ":", or "".
    static std::string getMacAddress();
    static std::string getMobileCountryCode();
    static std::string getMobileNetworkCode();

    // True for an "interwork" URL, which the interwork delegate is told about.
    static bool processQuorInterwork(const std::string& url, void* from);

    // The first call in the process fixes the state (any value); later calls change nothing.
    // Always true.
    static bool setServerState(int64_t state);
    // -1 until set.
    static int64_t getServerState();
    static std::string getCommonModuleVersion();

    std::weak_ptr<NRVInterworkDelegate> interworkDelegate;
    std::weak_ptr<NRVCommonDataDelegate> delegate;

    // Forgets the server state, the application identifier and both delegates (tests).
    static void reset();

private:
    NRVCommonData() = default;
};
