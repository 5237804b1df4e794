// Least form until this module lands: the shop connection records what it is asked, the shop
// data is filled by its callers, and the gem purchase glue answers empty texts.
#include "online/Network.h"

#include <cstring>
#include <string>

#include "host/host_trace.h"
#include "touch/w_AdventureShop.h"
#include "touch/w_MenuList.h"

NETSTORE g_NetStore;
const GEMSTOREITEM gGemStoreItem[GEMSTORE_PRODUCT_COUNT] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};

namespace {
int32_t g_netState;
constexpr int32_t kStoreFields = 4;
std::string g_storeInfo[kStoreFields][GEMSTORE_PRODUCT_COUNT];
}  // namespace

// Least form: recorded; the state returns to closed.
void Network_Disonnect() {
    host::trace("Network_Disonnect");
    g_netState = 0;
}
// Least form: the request is recorded; nothing connects.
void Network_Connect(int32_t command) { host::trace("Network_Connect", command); }
// Least form: the state its callers set.
int32_t Network_GetState() { return g_netState; }
void Network_SetState(int32_t state) { g_netState = state; }
// Least form: recorded only.
void Network_SetNextState(int32_t page) { host::trace("Network_SetNextState", page); }
// Least form: recorded only.
void Network_SendData(int32_t command, int32_t group) { host::trace("Network_SendData", command, group); }
// Least form: recorded; the connection closes.
void Network_Error() {
    host::trace("Network_Error");
    g_netState = 0;
}

// Least form: the purchase module is not started; the shop page's side of opening the gem store.
void Store_AppInitialize(int32_t target) {
    host::trace("Store_AppInitialize", target);
    adshopState = 1;
    if (target == 1) prevList = curList;
    if (target == 2) DestroyList(&gemList);
    CreateChargeGemList(gGemStoreItem, GEMSTORE_PRODUCT_COUNT);
}

// Least form: the texts the store answered, empty until then.
const char* Store_GetInfo(int32_t field, int32_t index) {
    if (field < 0 || field >= kStoreFields || index < 0 || index >= GEMSTORE_PRODUCT_COUNT) return nullptr;
    return g_storeInfo[field][index].c_str();
}

void Store_SetInfo(int32_t field, int32_t index, const char* text) {
    if (field < 0 || field >= kStoreFields || index < 0 || index >= GEMSTORE_PRODUCT_COUNT) return;
    g_storeInfo[field][index] = text != nullptr ? text : "";
}

void Network_Reset() {
    g_netState = 0;
    std::memset(&g_NetStore, 0, sizeof g_NetStore);
    for (auto& field : g_storeInfo)
        for (auto& text : field) text.clear();
}
