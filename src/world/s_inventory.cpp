// Least form until this module lands.
#include "world/s_inventory.h"

#include <algorithm>
#include <map>

#include "engine/i_util.h"
#include "host/host_trace.h"
#include "world/s_item.h"

ITEM* INVEN_pBagSlot[INVEN_BAG_COUNT];
ITEM* INVEN_pItem[INVEN_BAG_COUNT][INVEN_BAG_SLOT_COUNT];
uint8_t INVEN_nBagSlotSelected;
uint32_t INVEN_nMoney;

namespace {
// Units saved and removed so far, by data id.
std::map<int32_t, int32_t> g_count;
}  // namespace

void INVEN_Initialize() {
    for (ITEM*& bag : INVEN_pBagSlot) bag = nullptr;
    g_count.clear();
    for (auto& bag : INVEN_pItem) {
        for (ITEM*& item : bag) item = nullptr;
    }
    INVEN_nBagSlotSelected = 0;
    INVEN_nMoney = 0;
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

int32_t INVEN_MinusMoney(uint32_t money) {
    if (money > INVEN_nMoney) return 0;
    INVEN_nMoney -= money;
    return 1;
}
void INVEN_RemoveDeadMercenary(int32_t slot) { host::trace("INVEN_RemoveDeadMercenary", slot); }

int32_t INVEN_GetBagSize(int32_t bag) {
    if (bag < 0 || bag >= INVEN_BAG_COUNT || INVEN_pBagSlot[bag] == nullptr) return 0;
    return static_cast<int32_t>(
        UTIL_GetBitValue(INVEN_pBagSlot[bag]->nValue, ITEM_VALUE_STATIC_HI, ITEM_VALUE_STATIC_LO));
}

uint32_t INVEN_GetMoney() { return INVEN_nMoney; }

int32_t INVEN_HaveItem(int32_t id) { return INVEN_FindItem(id) != nullptr ? 1 : 0; }

// Least form until this module lands: the first record of the data id in bag order.
ITEM* INVEN_FindItem(int32_t id) {
    for (auto& bag : INVEN_pItem) {
        for (ITEM* item : bag) {
            if (item != nullptr && static_cast<int32_t>(ITEM_GetItemData(item)) == id) return item;
        }
    }
    return nullptr;
}
