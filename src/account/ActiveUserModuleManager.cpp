// Least form until this module lands: the terms count as agreed at once.
#include "account/ActiveUserModuleManager.h"

namespace {
RZ_UserAgreeCallback g_userAgree = nullptr;
RZ_ActiveUserCallback g_activeUser = nullptr;
}  // namespace

void RZ_ActiveUserStart() {
    if (g_userAgree != nullptr) g_userAgree(0);
}

const char* RZ_ActiveUserGetDID() { return "0"; }

void RZ_UserAgreeSetCallback(RZ_UserAgreeCallback callback) { g_userAgree = callback; }

void RZ_ActiveUserSetCallback(RZ_ActiveUserCallback callback) { g_activeUser = callback; }

void RZ_ActiveUserReset() {
    g_userAgree = nullptr;
    g_activeUser = nullptr;
}
