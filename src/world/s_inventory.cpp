// Least form until this module lands.
#include "world/s_inventory.h"

#include <cstdint>

#include "engine/i_util.h"
#include "host/host_trace.h"
#include "world/s_item.h"

ITEM* INVEN_pBagSlot[INVEN_BAG_COUNT];
ITEM* INVEN_pItem[INVEN_BAG_COUNT][INVEN_BAG_SLOT_COUNT];
uint8_t INVEN_nBagSlotSelected;
uint32_t INVEN_nMoney;

namespace {
constexpr uint32_t kDeadMercenaryItem = 559;  // value bits 0-7: the fallen mercenary's slot
constexpr int32_t kPouchBag = 4;              // bag of the items whose class has flag bit 3

uint32_t StackCount(const ITEM* item) {
    return UTIL_GetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO);
}

void SetStackCount(ITEM* item, uint32_t count) {
    item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO, count);
}

bool IsDeadMercenaryToken(const ITEM* item, int32_t slot) {
    return item != nullptr && ITEM_GetItemData(item) == kDeadMercenaryItem &&
           static_cast<int32_t>(item->nValue & 0xFFu) == slot;
}

}  // namespace

void INVEN_Initialize() {
    for (ITEM*& bag : INVEN_pBagSlot) bag = nullptr;
    for (auto& bag : INVEN_pItem) {
        for (ITEM*& item : bag) item = nullptr;
    }
    INVEN_nBagSlotSelected = 0;
    INVEN_nMoney = 0;
}

// Least form until this module lands: money goes to the purse; a stackable item onto the first
// stack of its id with room, anything else into the first free slot of its bags.
int32_t INVEN_SaveItem(ITEM* item) {
    host::trace("INVEN_SaveItem", ITEM_GetItemData(item), item != nullptr ? static_cast<long>(item->nValue >> 25) : 0);
    if (item == nullptr) return 0;
    const uint32_t id = ITEM_GetItemData(item);
    if (id == 0) {
        if (item->nValue <= UINT32_MAX - INVEN_nMoney) INVEN_nMoney += item->nValue;
        return 1;
    }
    const bool pouch = (ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_BAG4) != 0;
    const int32_t firstBag = pouch ? kPouchBag : 0, lastBag = pouch ? kPouchBag : kPouchBag - 1;
    ITEM** empty = nullptr;
    for (int32_t b = firstBag; b <= lastBag; ++b) {
        const int32_t size = INVEN_GetBagSize(b) < INVEN_BAG_SLOT_COUNT ? INVEN_GetBagSize(b) : INVEN_BAG_SLOT_COUNT;
        for (int32_t s = 0; s < size; ++s) {
            ITEM* held = INVEN_pItem[b][s];
            if (held == nullptr) {
                if (empty == nullptr) empty = &INVEN_pItem[b][s];
                continue;
            }
            if (ITEMSYSTEM_IsCumulate(id) != 0 && ITEM_GetItemData(held) == id &&
                StackCount(held) + StackCount(item) <= ITEM_MAX_STACK) {
                SetStackCount(held, StackCount(held) + StackCount(item));
                ITEMPOOL_Free(item);
                return 1;
            }
        }
    }
    if (empty == nullptr) return 0;
    *empty = item;
    return 1;
}

int32_t INVEN_GetItemCount(int32_t id) {
    int32_t count = 0;
    for (auto& bag : INVEN_pItem) {
        for (ITEM* item : bag) {
            if (item != nullptr && static_cast<int32_t>(ITEM_GetItemData(item)) == id) count += ITEM_GetCumulateCount(item);
        }
    }
    return count;
}

// Least form until this module lands: units taken bag by bag, slot by slot; -1 takes every record.
void INVEN_RemoveItemData(int32_t id, int32_t count) {
    host::trace("INVEN_RemoveItemData", id, count);
    if (count == 0) return;
    int32_t taken = 0;
    for (auto& bag : INVEN_pItem) {
        for (ITEM*& item : bag) {
            if (item == nullptr || static_cast<int32_t>(ITEM_GetItemData(item)) != id) continue;
            const int32_t units = ITEM_GetCumulateCount(item);
            if (count > 0 && ITEMSYSTEM_IsCumulate(static_cast<uint32_t>(id)) != 0 && taken + units > count) {
                SetStackCount(item, static_cast<uint32_t>(units - (count - taken)));
                return;
            }
            ITEMPOOL_Free(item);
            item = nullptr;
            taken += units;
            if (count > 0 && taken >= count) return;
        }
    }
}

int32_t INVEN_HaveDeadMercenary(int32_t slot) {
    for (auto& bag : INVEN_pItem) {
        for (ITEM* item : bag) {
            if (IsDeadMercenaryToken(item, slot)) return 1;
        }
    }
    return 0;
}

int32_t INVEN_MinusMoney(uint32_t money) {
    if (money > INVEN_nMoney) return 0;
    INVEN_nMoney -= money;
    return 1;
}

void INVEN_RemoveDeadMercenary(int32_t slot) {
    for (auto& bag : INVEN_pItem) {
        for (ITEM*& item : bag) {
            if (!IsDeadMercenaryToken(item, slot)) continue;
            ITEMPOOL_Free(item);
            item = nullptr;
        }
    }
}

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
