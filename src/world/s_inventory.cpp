// Least form until this module lands.
#include "world/s_inventory.h"

#include <algorithm>
#include <map>

#include "host/host_trace.h"
#include "world/s_item.h"

ITEM* INVEN_pBagSlot[INVEN_BAG_COUNT];

namespace {
// Units saved and removed so far, by data id.
std::map<int32_t, int32_t> g_count;
}  // namespace

void INVEN_Initialize() {
    for (ITEM*& bag : INVEN_pBagSlot) bag = nullptr;
    g_count.clear();
}

int32_t INVEN_SaveItem(ITEM* item) {
    host::trace("INVEN_SaveItem", ITEM_GetItemData(item), item != nullptr ? static_cast<long>(item->nValue >> 25) : 0);
    if (item != nullptr) {
        const int32_t id = static_cast<int32_t>(ITEM_GetItemData(item));
        g_count[id] += ITEM_GetCumulateCount(item);
    }
    return 1;
}

// Least form: the units saved less those removed.
int32_t INVEN_GetItemCount(int32_t id) {
    const auto it = g_count.find(id);
    return it != g_count.end() ? it->second : 0;
}

void INVEN_RemoveItemData(int32_t id, int32_t count) {
    host::trace("INVEN_RemoveItemData", id, count);
    const auto it = g_count.find(id);
    if (it != g_count.end()) it->second = std::max(it->second - std::max(count, 0), 0);
}

// No token is ever stored.
int32_t INVEN_HaveDeadMercenary(int32_t) { return 0; }
