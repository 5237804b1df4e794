// The hub as the game's own code reaches it: flat functions over plain UTF-8 texts and a
// callback with a user-data pointer. Each returns the facade's code at once; every later
// outcome is one result JSON text given to the callback on the main loop ("error_code" always
// an integer, 0 on success; "type"; "error_msg" on most failures). The text lives only while the
// callback runs. A callback runs at most once, only after the call returned 0, never inside it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

typedef void (*RZ_hubCallback)(const char* result, void* userData);

// 0, -9 or -17 (also when the hub's resources fail their check: the reason is logged and
// nothing is made); 0 and no change when already initialised. Blocks until the device id is
// known for the cookies (at most 10 s).
int32_t RZ_hubInitialize(const char* appId, const char* gameIndex, int32_t isTestServer);
// 0 (also when not initialised) or -8 while a page is open.
int32_t RZ_hubUninitialize();
// The login page, the logout page (both hidden until loaded), a page shown at once.
int32_t RZ_hubAuth(RZ_hubCallback callback, void* userData);
int32_t RZ_hubLogout(RZ_hubCallback callback, void* userData);
int32_t RZ_hubShowDialog(const char* path, RZ_hubCallback callback, void* userData);
// A JSON request to the hub API; params a JSON object or array text, null or "" for none.
int32_t RZ_hubAsyncRequest(const char* path, const char* params, RZ_hubCallback callback, void* userData);
// The application became active; any time, also before initialisation.
void RZ_hubApplicationDidBecomeActive();
// The application was asked to open a URL: whether a social service handled it.
bool RZ_hubApplicationOpenURL(const std::string& url, const std::string& sourceApplication, const void* annotation);
// The text, or nothing for null or bytes that are not UTF-8.
std::optional<std::string> CStringToNSString(const char* text);
