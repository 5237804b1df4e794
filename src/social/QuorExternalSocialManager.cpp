/*
 * Maps service and action types to their names and back, hands out primed adapters for requests,
 * and forwards application events to the two service adapters, chosen by service type 1 or 2.
 * Action types are positions in one name table, counted from 1. The table's order must therefore
 * match the numbering the adapters' doAction switches on, and type 0 means unknown in both
 * directions. request only primes an adapter; the caller must start it.
 */
#include "social/QuorExternalSocialManager.h"

#include <mutex>

#include "social/QuorFacebookService.h"
#include "social/QuorGoogleSignInService.h"

namespace {

// Ordered by action type: entry i names type i + 1, the same numbering doAction uses, so inserting
// a name in the middle renumbers every later action.
const char* const kActionNames[] = {
    kQuorExternalSocialActionIsAuthorized,       kQuorExternalSocialActionRequestUserToken,
    kQuorExternalSocialActionLogout,             kQuorExternalSocialActionRequestUserProfile,
    kQuorExternalSocialActionRequestFriends,     kQuorExternalSocialActionInviteList,
    kQuorExternalSocialActionAppActivity,        kQuorExternalSocialActionAppMessage,
    kQuorExternalSocialActionAppInvite,          kQuorExternalSocialActionBusinessModel,
    kQuorExternalSocialActionInviteDialog,       kQuorExternalSocialActionReceivedInvite,
    kQuorExternalSocialActionUserProfileImage,   kQuorExternalSocialActionQuery,
    kQuorExternalSocialActionSocialConnect,
};
// Fifteen entries; this bounds both lookups below.
constexpr int64_t kActionCount = sizeof(kActionNames) / sizeof(kActionNames[0]);

}  // namespace

QuorExternalSocialManager& QuorExternalSocialManager::sharedInstance() {
    // The lock makes the first call create the one instance even when several threads ask at once.
    static std::mutex m;
    static QuorExternalSocialManager* instance = nullptr;
    std::lock_guard<std::mutex> lock(m);
    if (instance == nullptr) instance = new QuorExternalSocialManager();
    return *instance;
}

std::shared_ptr<QuorExternalSocialService> QuorExternalSocialManager::request(
    int64_t serviceType, int64_t actionType, const json_t* parameters, QuorExternalSocialService::Completion completion) {
    std::shared_ptr<QuorExternalSocialService> adapter;
    if (serviceType == 2) {
        // The shared adapter may still serve an earlier request: the action waits its turn.
        std::shared_ptr<QuorGoogleSignInService> shared = QuorGoogleSignInService::sharedInstance();
        shared->prime(actionType, parameters, std::move(completion));
        return shared;
    }
    // Each request for service 1 gets its own adapter, so its action, parameters and completion
    // are never shared with another request.
    if (serviceType == 1) adapter = std::make_shared<QuorFacebookService>();
    else return nullptr;
    // The adapter is only primed here; nothing runs until the caller calls its request().
    adapter->setActionType(actionType);
    adapter->setParameters(parameters);
    adapter->setCompletion(std::move(completion));
    return adapter;
}

bool QuorExternalSocialManager::isSupportSocialServiceByType(int64_t serviceType) {
    if (serviceType == 1) return QuorFacebookService::isSupportService();
    if (serviceType == 2) return QuorGoogleSignInService::isSupportService();
    return false;
}

bool QuorExternalSocialManager::isSupportSocialAction(int64_t actionType, int64_t serviceType) {
    if (serviceType == 1) return QuorFacebookService::isSupportAction(actionType);
    if (serviceType == 2) return QuorGoogleSignInService::isSupportAction(actionType);
    return false;
}

void QuorExternalSocialManager::closeAllSession() {
    QuorFacebookService::closeSession();
    QuorGoogleSignInService::closeSession();
}

void QuorExternalSocialManager::applicationDidBecomeActive() { QuorFacebookService::applicationDidBecomeActive(); }

bool QuorExternalSocialManager::applicationHandleOpenURL(const std::string& url, const std::string& sourceApplication,
                                                         const void* annotation) {
    // The search stops at the first adapter that accepts the URL; the second is asked only when
    // the first returns false.
    if (QuorFacebookService::applicationHandleOpenURL(url, sourceApplication, annotation)) return true;
    return QuorGoogleSignInService::applicationHandleOpenURL(url, sourceApplication, annotation);
}

std::optional<std::string> QuorExternalSocialManager::getExternalSocialServiceNameByType(int64_t serviceType) {
    if (serviceType == 1) return std::string(kQuorExternalSocialServiceFacebook);
    if (serviceType == 2) return std::string(kQuorExternalSocialServiceGooglePlus);
    return std::nullopt;
}

std::string QuorExternalSocialManager::getExternalSocialActionNameByType(int64_t actionType) {
    // Example: type 4 reads kActionNames[3], "social/request_user_profile"; type 0 or 16 falls
    // outside 1 to 15 and gives "social/unknown".
    if (actionType >= 1 && actionType <= kActionCount) return kActionNames[actionType - 1];
    return kQuorExternalSocialActionUnknown;
}

int64_t QuorExternalSocialManager::getExternalSocialServiceTypeByName(const std::string& name) {
    if (name == kQuorExternalSocialServiceFacebook) return 1;
    if (name == kQuorExternalSocialServiceGooglePlus) return 2;
    return 0;
}

int64_t QuorExternalSocialManager::getExternalSocialActionTypeByName(const std::string& name) {
    // A linear search that returns the table position plus one, so a name round-trips with
    // getExternalSocialActionNameByType; an unknown name, "social/unknown" included, gives 0.
    for (int64_t i = 0; i < kActionCount; ++i)
        if (name == kActionNames[i]) return i + 1;
    return 0;
}
