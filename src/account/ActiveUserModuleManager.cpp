// Least form until this module lands: the terms count as agreed at once.
#include "account/ActiveUserModuleManager.h"

#include <string>

#include "host/host_device.h"

RZ_UserAgreeCallback _uacb = nullptr;

namespace {
RZ_ActiveUserCallback g_activeUser = nullptr;
}  // namespace

void RZ_ActiveUserStart() {
    if (_uacb != nullptr) _uacb(0);
}

// The device's identifier from its profile; "0" while none is known (an empty setting).
const char* RZ_ActiveUserGetDID() {
    const std::string& id = host::device_profile().device_id;
    return id.empty() ? "0" : id.c_str();
}

void RZ_UserAgreeSetCallback(RZ_UserAgreeCallback callback) { _uacb = callback; }

void RZ_ActiveUserSetCallback(RZ_ActiveUserCallback callback) { g_activeUser = callback; }

void RZ_ActiveUserReset() {
    _uacb = nullptr;
    g_activeUser = nullptr;
}

namespace {
std::vector<RZ_TermsUICall>& termsUICalls() {
    static auto* calls = new std::vector<RZ_TermsUICall>();
    return *calls;
}
}  // namespace

// Least form until the account module's web pages land: the page asked for is recorded.
void RZ_UserAgreeShowTermsUIEx(void* parent, const char* url) {
    termsUICalls().push_back(RZ_TermsUICall{parent, url != nullptr ? url : ""});
}

const std::vector<RZ_TermsUICall>& RZ_UserAgreeShownTermsUI() { return termsUICalls(); }

void RZ_UserAgreeShownTermsUIReset() { termsUICalls().clear(); }
