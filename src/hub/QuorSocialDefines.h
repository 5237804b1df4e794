// What every hub class shares: the SDK's error domain and codes, its errors, the per-try
// time-outs of hub requests and the SDK's log line.
#pragma once
#include <cstdint>
#include <map>
#include <string>

inline constexpr const char* QuorSocialSDKDomain = "com.malvik.ios.quorSocialSDK";
// Request failed, timed out or unreadable; page not loadable.
inline constexpr long QuorSocialErrorRequestFailed = 2000;
// Dialog closed without a result.
inline constexpr long QuorSocialErrorDialogClosed = 2001;

// The user-information keys of an error.
inline constexpr const char* QuorLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* QuorRequestReasonKey = "RequestReasonKey";
inline constexpr const char* QuorRequestErrorNetworkTimeout = "RequestTimeout";
// Why a request or a page fails at once when the settings name no hub server.
inline constexpr const char* QuorNoServerReason = "No hub server is configured.";
// The result field naming the request path or page kind.
inline constexpr const char* kQuorSocialFieldType = "type";

// The per-try time-outs of hub requests and page loads, in seconds.
inline constexpr int64_t QuorSocialRetryTimeout[5] = {2, 4, 6, 8, 10};
inline constexpr int QuorSocialRetryCount = 5;
// The delegate mode's watchdog, and the single try's time-out of a request that is never resent.
inline constexpr double kQuorTimeoutInterval = 30.0;

// An error: a domain, a code and user information of texts.
struct QuorSocialError {
    std::string domain;
    long code = 0;
    std::map<std::string, std::string> userInfo;

    // The description under QuorLocalizedDescriptionKey, or the platform's default text for the
    // domain and code.
    std::string localizedDescription() const;
    static QuorSocialError make(const std::string& domain, long code, std::map<std::string, std::string> userInfo = {});
};

// Writes "QuorSDKLog: <text>" to the debug log. Never pass a URL query, a body, a cookie, a
// token or a key.
void QuorSDKLog(const std::string& text);
// Writes the text as a line of the debug log as it stands.
void QuorDebugLog(const std::string& text);
