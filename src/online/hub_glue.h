// The game's glue to the hub platform: initialisation at the title, the automatic and the manual
// login, the identity a login leaves in the settings store ("uniqueUserId", "uniqueDeviceId",
// "sessionKey", "userHubID"), the logout, the first-login flag file "hublogin", the hub's pages,
// and the application's hooks into the hub and the shop. Everything runs on the main thread; the
// hub's results come back there through the callbacks below.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <string>

#include "hub/NRVHub2.h"
#include "online/hub_cloud_save.h"

// At shutdown: unpacks a pending cloud restore, then uninitialises the hub platform; its code.
int32_t NRV_HubUninitialize();

// The application's lifecycle calls into the hub (RZ_hubApplicationDidBecomeActive,
// RZ_hubApplicationOpenURL, RZ_hubUninitialize) are the hub's flat interface: hub/NRVHub2.h.

// The application terminates: the purchase module shuts down.
void Store_AppFinalize();
// Re-initialises the purchase module with the game's product list (after every hub login).
void IapInitialize();

// ---- The hub platform as the front end calls it ----
// Byte 0 of "hublogin" (1 once the first hub login succeeded); 0 when the file is missing.
uint32_t NRV_HubLoadFirstLogin();
// Writes "hublogin" (the value as 4 little-endian bytes, replaced atomically) and keeps the value.
void NRV_HubSaveFirstLogin(uint32_t value);
// Initialises the hub with the bundle identifier, the game's index "1062" and the live server:
// 1 when the hub took it, else 0.
int32_t NRV_HubInit();
// Asks "device/registered"; a registered device opens the login page.
void NRV_HubAutoLogin();
// The hub button: the hub's home page when logged in, else its login page.
void NRV_HubMain();
// 1 while the player is logged in to the hub.
int32_t NRV_HubIsLogin();
// The hub's page of the maker's other games.
void onHubMoreGames();
// The in-memory copy of the first-login value.
void SetHubFirstLoginState(uint32_t value);
uint32_t GetHubFirstLoginState();
// The login handle; nothing sets one, so always 0.
int32_t NRV_HubGetInstance();
// 1 while the player is logged in to the hub.
int32_t isAuthUser();
// Logs out of the hub (the Yes action of the logout question; the parameter is not used).
void onHubLogout(uint64_t param);
// Called after the first hub login; shows nothing.
void NRV_HubAlertPopup();

// ---- The hub's results (each a result JSON text; the user data is not used) ----
void hubCallbackAuth(const char* result, void* userData);
void hubCallbackUserInfo(const char* result, void* userData);
void hubCallbackRegisteredDevice(const char* result, void* userData);
void hubCallbackDialog(const char* result, void* userData);
void hubCallbackLogout(const char* result, void* userData);

// The result text as the log may show it: inside a JSON value every "uid", "did", "sessionkey"
// and "id" text is masked and every "data" text stands as its length; a text that is not a JSON
// object stands as its length.
std::string HubGlue_LogText(const char* result);
// Logs a hub result under the function's name, as HubGlue_LogText shows it.
void HubGlue_PrintResult(const char* function, const char* result);
// The result as JSON (a new reference), or null (logged) when it is not an object.
json_t* HubGlue_ParseResult(const char* result);
// The result's "error_code" (0 when there is none).
int64_t HubGlue_ErrorCode(const json_t* json);

// Sets the login flag (tests).
void HubGlue_SetAuthUser(int32_t loggedIn);
// Forgets the login flag, the first-login copy and the cloud save's state (tests).
void HubGlue_Reset();
