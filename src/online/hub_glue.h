// The game's glue to the hub platform, and the application's hooks into the hub and the shop.
#pragma once
#include <cstdint>
#include <string>

#include "hub/NRVHub2.h"

// At shutdown: unpacks a pending cloud restore and uninitialises the hub platform.
void NRV_HubUninitialize();

// The application's lifecycle calls into the hub (RZ_hubApplicationDidBecomeActive,
// RZ_hubApplicationOpenURL, RZ_hubUninitialize) are the hub's flat interface: hub/NRVHub2.h.

// The application terminates: the purchase shop lets go of its queue.
void Store_AppFinalize();

// What the least forms above were asked (tests).
struct HubGlueCalls {
    int storeFinalize = 0;
};
extern HubGlueCalls g_hubGlueCalls;

// ---- The hub platform as the front end calls it (least forms: recorded, never logged in) ----
// The stored first-login flag of the hub (1 once the player has logged in).
int32_t NRV_HubLoadFirstLogin();
// Initialises the hub platform; asks for an automatic login.
void NRV_HubInit();
void NRV_HubAutoLogin();
// Opens the hub: its home page when logged in, else its login dialog.
void NRV_HubMain();
// 1 while the player is logged in to the hub.
int32_t NRV_HubIsLogin();
// The hub's more-games dialog.
void onHubMoreGames();
// The first-login flag as the front end keeps it.
void SetHubFirstLoginState(int32_t flag);
int32_t GetHubFirstLoginState();
// 1 while the player is logged in to the hub.
int32_t isAuthUser();
// What isAuthUser answers until the hub glue lands (tests; 0 at start).
void HubGlue_SetAuthUser(int32_t loggedIn);
// The cloud restore status: 100 none pending, 101 unpack the downloaded saves again at shutdown.
void NRV_HubSetRestoreComplete(int32_t status);
// Asks the hub for the cloud save (0 before an upload, 1 for a download): 1 when sent, else 0.
int32_t NRVHubSaveDataCheckExistFromServer(int32_t type);
// Logs out of the hub.
void onHubLogout();
