#include "hub/NRVHub2.h"

#include <jansson.h>

#include <memory>

#include "host/host_runloop.h"
#include "host/host_text.h"
#include "hub/QuorSocial.h"
#include "hub/QuorSocialResources.h"

namespace {

// The facade's completion for a callback: the outcome turned into the result JSON on a later
// turn of the main loop.
QuorSocial::Completion completionFor(RZ_hubCallback callback, void* userData) {
    return [callback, userData](const json_t* result, const QuorSocialError* error) {
        if (callback == nullptr) return;
        std::shared_ptr<json_t> copy(result ? json_deep_copy(result) : nullptr, [](json_t* v) { json_decref(v); });
        std::optional<QuorSocialError> e = error ? std::optional<QuorSocialError>(*error) : std::nullopt;
        host::post([callback, userData, copy, e] {
            const std::string text = QuorSocial::parseResponse(copy.get(), e ? &*e : nullptr);
            callback(text.c_str(), userData);
        });
    };
}

}  // namespace

std::optional<std::string> CStringToNSString(const char* text) {
    if (text == nullptr || !host::text_utf8_valid(text)) return std::nullopt;
    return std::string(text);
}

int32_t RZ_hubInitialize(const char* appId, const char* gameIndex, int32_t isTestServer) {
    try {
        return QuorSocial::initializeAppId(CStringToNSString(appId), CStringToNSString(gameIndex), (isTestServer & 1) != 0);
    } catch (const QuorSocialResourceException& e) {
        QuorSDKLog("initialisation refused: " + e.reason());
        return kQuorResultNotMade;
    }
}

int32_t RZ_hubUninitialize() { return QuorSocial::unInitialize(); }

int32_t RZ_hubAuth(RZ_hubCallback callback, void* userData) {
    return QuorSocial::auth(completionFor(callback, userData));
}

int32_t RZ_hubLogout(RZ_hubCallback callback, void* userData) {
    return QuorSocial::logout(completionFor(callback, userData));
}

int32_t RZ_hubShowDialog(const char* path, RZ_hubCallback callback, void* userData) {
    return QuorSocial::showDialog(CStringToNSString(path), completionFor(callback, userData));
}

int32_t RZ_hubAsyncRequest(const char* path, const char* params, RZ_hubCallback callback, void* userData) {
    return QuorSocial::asyncRequest(CStringToNSString(path), CStringToNSString(params), completionFor(callback, userData));
}

void RZ_hubApplicationDidBecomeActive() { QuorSocial::applicationDidBecomeActive(); }

bool RZ_hubApplicationOpenURL(const std::string& url, const std::string& sourceApplication, const void* annotation) {
    return QuorSocial::applicationHandleOpenURL(url, sourceApplication, annotation);
}
