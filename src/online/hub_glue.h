// The game's glue to the hub platform, and the application's hooks into the hub and the shop.
#pragma once
#include <cstdint>
#include <string>

// At shutdown: unpacks a pending cloud restore and uninitialises the hub platform.
void NRV_HubUninitialize();

// The application became active.
void RZ_hubApplicationDidBecomeActive();
// The application was asked to open a URL: whether the hub handled it.
bool RZ_hubApplicationOpenURL(const std::string& url, const std::string& sourceApplication, const void* annotation);
// The application terminates.
void RZ_hubUninitialize();
// The application terminates: the purchase shop lets go of its queue.
void Store_AppFinalize();

// What the least forms above were asked (tests): calls of each, and the last URL.
struct HubGlueCalls {
    int becameActive = 0;
    int openURL = 0;
    int uninitialize = 0;
    int storeFinalize = 0;
    std::string lastURL;
};
extern HubGlueCalls g_hubGlueCalls;
