// Least form until the social sign-in adapters land.
#include "social/QuorExternalSocialManager.h"

#include <mutex>

namespace {

const char* const kActionNames[] = {
    "social/is_authorized",          "social/request_user_token",   "social/logout",
    "social/request_user_profile",   "social/request_friends",      "social/request_invitation_list",
    "social/share_app_activity",     "social/send_app_message",     "social/send_app_invitation",
    "social/business_model",         "social/invite_dialog",        "social/received_invite",
    "social/user_profile_image",     "social/query",                "social/connect",
};
constexpr int64_t kActionCount = sizeof(kActionNames) / sizeof(kActionNames[0]);

std::mutex g_mutex;
QuorExternalSocialManager::Calls g_calls;

}  // namespace

std::shared_ptr<QuorExternalSocialService> QuorExternalSocialManager::request(int64_t, int64_t, const json_t*,
                                                                             QuorExternalSocialService::Completion) {
    return nullptr;
}

bool QuorExternalSocialManager::isSupportSocialServiceByType(int64_t) { return false; }

bool QuorExternalSocialManager::isSupportSocialAction(int64_t, int64_t) { return false; }

void QuorExternalSocialManager::closeAllSession() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_calls.closeAllSession;
}

void QuorExternalSocialManager::applicationDidBecomeActive() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_calls.becameActive;
}

bool QuorExternalSocialManager::applicationHandleOpenURL(const std::string& url, const std::string&, const void*) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_calls.openURL;
    g_calls.lastURL = url;
    return false;
}

std::optional<std::string> QuorExternalSocialManager::getExternalSocialServiceNameByType(int64_t serviceType) {
    if (serviceType == 1) return std::string(kQuorExternalSocialServiceFacebook);
    if (serviceType == 2) return std::string(kQuorExternalSocialServiceGooglePlus);
    return std::nullopt;
}

std::string QuorExternalSocialManager::getExternalSocialActionNameByType(int64_t actionType) {
    if (actionType >= 1 && actionType <= kActionCount) return kActionNames[actionType - 1];
    return kQuorExternalSocialActionUnknown;
}

int64_t QuorExternalSocialManager::getExternalSocialServiceTypeByName(const std::string& name) {
    if (name == kQuorExternalSocialServiceFacebook) return 1;
    if (name == kQuorExternalSocialServiceGooglePlus) return 2;
    return 0;
}

int64_t QuorExternalSocialManager::getExternalSocialActionTypeByName(const std::string& name) {
    for (int64_t i = 0; i < kActionCount; ++i)
        if (name == kActionNames[i]) return i + 1;
    return 0;
}

QuorExternalSocialManager::Calls QuorExternalSocialManager::calls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_calls;
}

void QuorExternalSocialManager::resetCalls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls = Calls{};
}
