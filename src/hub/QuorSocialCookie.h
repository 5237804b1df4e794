// The hub's cookies: who calls (the SDK version, the game's identity, the device, the device id)
// set on the hub's cookie domain in the shared cookie store that API requests and web pages
// use; and the login cookie "sorrelwick", whose value is kept in the user defaults across
// launches and put back whenever the cookies are set.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "host/host_http.h"

inline constexpr const char* kCookieNativeVersion = "native_version";
inline constexpr const char* kCookieAppId = "appid";
inline constexpr const char* kCookieGameIndex = "gameindex";
inline constexpr const char* kCookieDevice = "device";
inline constexpr const char* kCookiePlatform = "platform";
inline constexpr const char* kCookieOSVersion = "osversion";
inline constexpr const char* kCookieMacAddress = "hub_ck1";
inline constexpr const char* kCookieVendorId = "vendor_id";
inline constexpr const char* kCookieAdvertisingId = "advertising_id";
inline constexpr const char* kCookieDid = "did";
inline constexpr const char* kQuorAuthCookieName = "sorrelwick";
// The user-defaults entry holding {"sorrelwick": value}.
inline constexpr const char* kQuorAuthCookieStroageName = "__hub2_auth__";
// How long the cookies wait for the account module's device id, seconds.
inline constexpr double kQuorCookieDidWaitSeconds = 10.0;

class QuorSocialCookie {
public:
    // Cookie name to value, gathered afresh. Blocks until the account module answers the device
    // id, at most the wait limit; without an answer "did" is left out. Never call it from the
    // module's own queue (it then leaves "did" out at once).
    static std::map<std::string, std::string> cookieData();
    // One cookie per entry of cookieData stored for the URL; cookies of other names stay.
    // Nothing for a URL without a host.
    static void setQuorCookieWithURLString(const std::string& urlString);
    // The same for the shared configuration's cookie URL.
    static void setQuorCookie();
    // A cookie for the URL's host (a domain cookie when it starts with a dot), path "/", kept for
    // the process only; nothing is stored. Nothing for a URL without a host.
    static std::optional<host::HttpCookie> createCookie(const std::string& urlString, const std::string& name,
                                                       const std::string& value);
    // Stores that cookie, or with an empty value deletes the stored one of that name, domain
    // and path.
    static void updateCookie(const std::string& urlString, const std::string& name, const std::string& value);
    // Saves the value of the first "sorrelwick" cookie the store holds for the URL in the user
    // defaults; without one the saved value stays.
    static void saveAuthCookieWithURL(const std::string& urlString);
    // A "sorrelwick" cookie for the URL with the saved value, or nothing when none is saved.
    static std::optional<host::HttpCookie> savedAuthCookieWithURL(const std::string& urlString);
    // Forgets the saved value and removes every "sorrelwick" cookie the store holds for the
    // shared configuration's cookie URL, so that no later request carries it.
    static void removeAuthCookie();

    // The device id wait (tests shorten it); kQuorCookieDidWaitSeconds by default.
    static double didWaitSeconds();
    static void setDidWaitSeconds(double seconds);
};

// Whether a cookie of that domain is sent to the host (both may start with a dot).
bool QuorCookieDomainMatches(const std::string& cookieDomain, const std::string& host);
// Compares two version texts number by number ("7.0.1" > "7.0" > "6.10" > "6.9"): -1, 0 or 1.
int QuorCompareVersionNumeric(const std::string& a, const std::string& b);
