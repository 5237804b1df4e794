/*
 * Forwards the game's C calls to the ActiveUser core, and keeps the user-agreement callback in
 * _uacb for the terms screens to call.
 */
#include "account/ActiveUserModuleManager.h"

#include <string>

#include "account/ActiveUser.h"
#include "account/NRVCommonData.h"

RZ_UserAgreeCallback _uacb = nullptr;

void RZ_ActiveUserStart() {
    // The live state is set before the session class starts, so gateways built after this use the
    // live endpoint.
    NRVCommonData::setServerState(NRVServerStateLive);
    ActiveUser::startSessionClass();
}

const char* RZ_ActiveUserGetDID() {
    // The module's DID may change on its own queue: each thread reads its own copy.
    thread_local std::string copy;
    copy = ActiveUser::getDIDString();
    return copy.c_str();
}

void RZ_UserAgreeShowTermsUIEx(void* parent, const char* url) {
    ActiveUser::setParentView(parent);
    // A null address reaches the core as empty text.
    ActiveUser::showAgreeTermsUIWithURL(url != nullptr ? url : "");
}

void RZ_UserAgreeSetCallback(RZ_UserAgreeCallback callback) { _uacb = callback; }

void RZ_ActiveUserSetCallback(RZ_ActiveUserCallback callback) { ActiveUser::activeUserCB(callback); }

void RZ_ActiveUserReset() {
    _uacb = nullptr;
    ActiveUser::reset();
}
