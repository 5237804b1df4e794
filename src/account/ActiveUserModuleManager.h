// The account module's interface for the game: start it, read the device identifier and register
// the game's two callbacks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Called once the terms question is settled: 0 the game may go on, 1 a terms screen was closed.
typedef void (*RZ_UserAgreeCallback)(int32_t result);
// The game's user-agreement callback, as RZ_UserAgreeSetCallback sets it (null for none); the
// terms screens call it with 1 when they close.
extern RZ_UserAgreeCallback _uacb;
// Called after the device-identifier request: 0 obtained, 1 failed.
typedef void (*RZ_ActiveUserCallback)(int32_t result);

// Starts the module: the terms check and the device-identifier request.
void RZ_ActiveUserStart();
// The device identifier, or "0" while none is known.
const char* RZ_ActiveUserGetDID();
void RZ_UserAgreeSetCallback(RZ_UserAgreeCallback callback);
void RZ_ActiveUserSetCallback(RZ_ActiveUserCallback callback);

// Forgets both callbacks (tests).
void RZ_ActiveUserReset();

// Shows a web page inside the game over the parent view (the account module's web view).
void RZ_UserAgreeShowTermsUIEx(void* parent, const char* url);
// The pages asked for so far, oldest first (tests).
struct RZ_TermsUICall {
    const void* parent;
    std::string url;
};
const std::vector<RZ_TermsUICall>& RZ_UserAgreeShownTermsUI();
void RZ_UserAgreeShownTermsUIReset();
