// Least form of the external social services until the sign-in adapters land: the names and
// types of the services and actions, no service usable, logouts, activations and opened URLs
// recorded (none handled).
#pragma once
#include <jansson.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hub/QuorSocialDefines.h"

inline constexpr const char* kQuorExternalSocialServiceFacebook = "facebook";
inline constexpr const char* kQuorExternalSocialServiceGooglePlus = "googleplus";
inline constexpr const char* kQuorExternalSocialActionUnknown = "social/unknown";

// An adapter primed for one action.
class QuorExternalSocialService {
public:
    using Completion = std::function<void(const json_t* result, const QuorSocialError* error)>;
    virtual ~QuorExternalSocialService() = default;
    // Runs the primed action.
    virtual void request() = 0;
};

class QuorExternalSocialManager {
public:
    // The adapter primed with the action, or nothing for an unrecognised service (least form:
    // always nothing).
    static std::shared_ptr<QuorExternalSocialService> request(int64_t serviceType, int64_t actionType,
                                                              const json_t* parameters,
                                                              QuorExternalSocialService::Completion completion);
    static bool isSupportSocialServiceByType(int64_t serviceType);
    static bool isSupportSocialAction(int64_t actionType, int64_t serviceType);
    static void closeAllSession();
    static void applicationDidBecomeActive();
    static bool applicationHandleOpenURL(const std::string& url, const std::string& sourceApplication,
                                         const void* annotation);
    static std::optional<std::string> getExternalSocialServiceNameByType(int64_t serviceType);
    static std::string getExternalSocialActionNameByType(int64_t actionType);
    static int64_t getExternalSocialServiceTypeByName(const std::string& name);
    static int64_t getExternalSocialActionTypeByName(const std::string& name);

    // What the least form was asked (tests).
    struct Calls {
        int closeAllSession = 0;
        int becameActive = 0;
        int openURL = 0;
        std::string lastURL;
    };
    static Calls calls();
    static void resetCalls();
};
