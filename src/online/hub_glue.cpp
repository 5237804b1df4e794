#include "online/hub_glue.h"

HubGlueCalls g_hubGlueCalls;

// Least form until this module lands.
void NRV_HubUninitialize() {}

// Least form until the hub's flat calls land: records the call.
void RZ_hubApplicationDidBecomeActive() { ++g_hubGlueCalls.becameActive; }

// Least form until the hub's flat calls land: records the URL; an opened URL is not handled.
bool RZ_hubApplicationOpenURL(const std::string& url, const std::string&, const void*) {
    ++g_hubGlueCalls.openURL;
    g_hubGlueCalls.lastURL = url;
    return false;
}

// Least form until the hub's flat calls land: records the call.
void RZ_hubUninitialize() { ++g_hubGlueCalls.uninitialize; }

// Least form until the shop's finalisation lands: records the call.
void Store_AppFinalize() { ++g_hubGlueCalls.storeFinalize; }
