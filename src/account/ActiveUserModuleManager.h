// The account module's interface for the game: start it, read the device identifier, show a
// terms page and register the game's two callbacks. All five run on the main thread.
#pragma once
#include <cstdint>

// Called once the terms question is settled: 0 the game may go on (on the main thread, possibly
// before RZ_ActiveUserStart returns), 1 a terms screen was closed.
typedef void (*RZ_UserAgreeCallback)(int32_t result);
// The game's user-agreement callback, as RZ_UserAgreeSetCallback sets it (null for none); the
// terms screens call it with 1 when they close.
extern RZ_UserAgreeCallback _uacb;
// Called after the device-identifier request: 0 obtained (on the main queue), 1 failed (on the
// module's DID queue, a background thread).
typedef void (*RZ_ActiveUserCallback)(int32_t result);

// Starts the module: the server state live (the first setting of the process counts), the terms
// check and, once the terms are settled, the device-identifier request.
void RZ_ActiveUserStart();
// The device identifier, or "0" while none is known. The text is the calling thread's own copy
// and stays valid until the same thread calls again.
const char* RZ_ActiveUserGetDID();
// Shows the terms screen of the address over the top-most view controller (nothing without one);
// the parent view is only kept.
void RZ_UserAgreeShowTermsUIEx(void* parent, const char* url);
void RZ_UserAgreeSetCallback(RZ_UserAgreeCallback callback);
void RZ_ActiveUserSetCallback(RZ_ActiveUserCallback callback);

// Forgets both callbacks and resets the module's core (tests).
void RZ_ActiveUserReset();
