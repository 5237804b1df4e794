// The single entry point of the external social services: the names and types of the services
// and actions both ways, a primed adapter for a request, whether a service is usable and an
// action supported, and the application's events (logout, activation, opened URLs) forwarded to
// the adapters. It keeps no state of its own.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "social/QuorExternalSocialService.h"

class QuorExternalSocialManager {
public:
    static QuorExternalSocialManager& sharedInstance();

    // The adapter primed with the action, its parameters (copied) and completion: a new one for
    // service 1, the shared one for service 2, null for any other type.
    static std::shared_ptr<QuorExternalSocialService> request(int64_t serviceType, int64_t actionType,
                                                              const json_t* parameters,
                                                              QuorExternalSocialService::Completion completion);
    static bool isSupportSocialServiceByType(int64_t serviceType);
    static bool isSupportSocialAction(int64_t actionType, int64_t serviceType);
    // Closes the first service's session, then the second's.
    static void closeAllSession();
    // Forwarded to the first service only.
    static void applicationDidBecomeActive();
    // Offered to the first service, then (when it declines) to the second.
    static bool applicationHandleOpenURL(const std::string& url, const std::string& sourceApplication,
                                         const void* annotation);
    static std::optional<std::string> getExternalSocialServiceNameByType(int64_t serviceType);
    static std::string getExternalSocialActionNameByType(int64_t actionType);
    static int64_t getExternalSocialServiceTypeByName(const std::string& name);
    static int64_t getExternalSocialActionTypeByName(const std::string& name);
};
