#include "online/hub_glue.h"

#include "host/host_trace.h"

HubGlueCalls g_hubGlueCalls;

// Least form until this module lands.
void NRV_HubUninitialize() {}

// Least form until the shop's finalisation lands: records the call.
void Store_AppFinalize() { ++g_hubGlueCalls.storeFinalize; }

namespace {
int32_t g_hubFirstLoginState;
int32_t g_hubAuthUser;
}  // namespace

// Least forms until the hub glue lands: each call is recorded; the player is never logged in.
int32_t NRV_HubLoadFirstLogin() {
    host::trace("NRV_HubLoadFirstLogin");
    return 0;
}
void NRV_HubInit() { host::trace("NRV_HubInit"); }
void NRV_HubAutoLogin() { host::trace("NRV_HubAutoLogin"); }
void NRV_HubMain() { host::trace("NRV_HubMain"); }
int32_t NRV_HubIsLogin() { return 0; }
void onHubMoreGames() { host::trace("onHubMoreGames"); }
void SetHubFirstLoginState(int32_t flag) { g_hubFirstLoginState = flag; }
int32_t GetHubFirstLoginState() { return g_hubFirstLoginState; }
int32_t isAuthUser() { return g_hubAuthUser; }
void HubGlue_SetAuthUser(int32_t loggedIn) { g_hubAuthUser = loggedIn ? 1 : 0; }
void NRV_HubSetRestoreComplete(int32_t status) { host::trace("NRV_HubSetRestoreComplete", status); }
int32_t NRVHubSaveDataCheckExistFromServer(int32_t type) {
    host::trace("NRVHubSaveDataCheckExistFromServer", type);
    return 0;
}
void onHubLogout() { host::trace("onHubLogout"); }
