// Least form until this module lands.
#include "world/s_inventory.h"

#include "host/host_trace.h"
#include "world/s_item.h"

ITEM* INVEN_pBagSlot[INVEN_BAG_COUNT];

void INVEN_Initialize() {
    for (ITEM*& bag : INVEN_pBagSlot) bag = nullptr;
}

int32_t INVEN_SaveItem(ITEM* item) {
    host::trace("INVEN_SaveItem", ITEM_GetItemData(item), item != nullptr ? static_cast<long>(item->nValue >> 25) : 0);
    return 1;
}

void INVEN_RemoveItemData(int32_t id, int32_t count) { host::trace("INVEN_RemoveItemData", id, count); }

// No token is ever stored.
int32_t INVEN_HaveDeadMercenary(int32_t) { return 0; }
