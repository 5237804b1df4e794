// Least form until this module lands.
#include "world/s_item.h"

#include "host/host_trace.h"

namespace {
ITEM g_pool[256];
}  // namespace

void ITEMSYSTEM_Create() {}

void ITEMSYSTEM_Initialize() {
    for (ITEM& item : g_pool) item = ITEM{};
}

ITEM* ITEMSYSTEM_CreateItem(uint16_t id) {
    host::trace("ITEMSYSTEM_CreateItem", id);
    for (ITEM& item : g_pool) {
        if ((item.nPoolFlag & 1) != 0) continue;
        item = ITEM{};
        item.nPoolFlag = 1;
        item.nCode = static_cast<uint16_t>((id & 0x3FFu) << 6);
        if ((id & 0x400u) != 0) item.nUID = 1ull << 63;
        return &item;
    }
    return nullptr;
}

int32_t ITEM_GetItemData(const ITEM* item) {
    if (item == nullptr) return 0;
    return static_cast<int32_t>(item->nCode >> 6) + ((item->nUID >> 63) != 0 ? 1024 : 0);
}

void ITEMPOOL_Free(ITEM* item) {
    host::trace("ITEMPOOL_Free", item != nullptr);
    if (item != nullptr) item->nPoolFlag = 0;
}
