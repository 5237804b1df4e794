/*
 * Builds SDK errors, gives their display text and writes the SDK's lines to the host debug log.
 */
#include "hub/QuorSocialDefines.h"

#include "host/host_log.h"

std::string QuorSocialError::localizedDescription() const {
    auto it = userInfo.find(QuorLocalizedDescriptionKey);
    if (it != userInfo.end()) return it->second;
    // Without a stored description the text comes from the domain and code; for domain D and code
    // 2000 it ends in "(D error 2000.)".
    return "The operation couldn\u2019t be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

QuorSocialError QuorSocialError::make(const std::string& domain, long code, std::map<std::string, std::string> userInfo) {
    QuorSocialError e;
    e.domain = domain;
    e.code = code;
    e.userInfo = std::move(userInfo);
    return e;
}

void QuorDebugLog(const std::string& text) {
    const std::string line = host::log_printable(text) + "\n";
    host::log_write(line.data(), line.size());
}

void QuorSDKLog(const std::string& text) { QuorDebugLog("QuorSDKLog: " + text); }
