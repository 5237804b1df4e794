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
uint32_t INVEN_nEnchantInfo;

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

// Least forms of the rest of the inventory until this module lands.
int32_t INVEN_GetEmptyBagSlot() {
    for (int32_t b = 0; b < kPouchBag; ++b) {
        if (INVEN_pBagSlot[b] == nullptr) return b;
    }
    return -1;
}

int32_t INVEN_IsEmptyBag(int32_t bag) {
    if (bag < 0 || bag >= INVEN_BAG_COUNT || INVEN_pBagSlot[bag] == nullptr) return 0;
    for (ITEM* item : INVEN_pItem[bag]) {
        if (item != nullptr) return 0;
    }
    return 1;
}

int32_t INVEN_IsHavingEmptySlot(int32_t n, int32_t flags) {
    if (n < 1) return 1;
    const int32_t first = (flags & 1) != 0 ? kPouchBag : 0, last = (flags & 1) != 0 ? kPouchBag : kPouchBag - 1;
    int32_t empty = 0;
    for (int32_t b = first; b <= last; ++b) {
        const int32_t size = INVEN_GetBagSize(b) < INVEN_BAG_SLOT_COUNT ? INVEN_GetBagSize(b) : INVEN_BAG_SLOT_COUNT;
        for (int32_t s = 0; s < size; ++s) empty += INVEN_pItem[b][s] == nullptr ? 1 : 0;
    }
    return empty >= n ? 1 : 0;
}

int32_t INVEN_FindItemSlot(const ITEM* item, INVENPOS* pos) {
    for (int32_t b = 0; b < INVEN_BAG_COUNT; ++b) {
        for (int32_t s = 0; s < INVEN_BAG_SLOT_COUNT; ++s) {
            if (item == nullptr || INVEN_pItem[b][s] != item) continue;
            if (pos != nullptr) *pos = static_cast<INVENPOS>(b << 5 | s);
            return 1;
        }
    }
    return 0;
}

int32_t INVEN_FindSaveSlot(const ITEM* item, INVENPOS* pos) {
    if (item == nullptr) return 0;
    if (ITEM_GetItemData(item) == 0) return 1;
    const bool pouch = (ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_BAG4) != 0;
    const int32_t firstBag = pouch ? kPouchBag : 0, lastBag = pouch ? kPouchBag : kPouchBag - 1;
    for (int32_t b = firstBag; b <= lastBag; ++b) {
        const int32_t size = INVEN_GetBagSize(b) < INVEN_BAG_SLOT_COUNT ? INVEN_GetBagSize(b) : INVEN_BAG_SLOT_COUNT;
        for (int32_t s = 0; s < size; ++s) {
            if (INVEN_pItem[b][s] != nullptr) continue;
            if (pos != nullptr) *pos = static_cast<INVENPOS>(b << 5 | s);
            return 1;
        }
    }
    return 0;
}

int32_t INVEN_MakeItemList(int32_t id, ITEM** list, int32_t first, int32_t max) {
    if (list == nullptr || first < 0) return 0;
    for (int32_t i = first; i < max; ++i) list[i] = nullptr;
    int32_t n = first;
    for (auto& bag : INVEN_pItem) {
        for (ITEM* item : bag) {
            if (n >= max) return n - first;
            if (item != nullptr && static_cast<int32_t>(ITEM_GetItemData(item)) == id) list[n++] = item;
        }
    }
    return n - first;
}

int32_t INVEN_CheckSaveInNotEmptySlot(int32_t id, int32_t n) {
    host::trace("INVEN_CheckSaveInNotEmptySlot", id, n);
    return id == 0 ? 1 : 0;
}

int32_t INVEN_CalculateEmptySlotCountForSave(int32_t id, int32_t n) {
    if (id <= 0 || n < 1) return 0;
    if (ITEMSYSTEM_IsCumulate(static_cast<uint32_t>(id)) == 0) return n;
    return (n + static_cast<int32_t>(ITEM_MAX_STACK) - 1) / static_cast<int32_t>(ITEM_MAX_STACK);
}

void INVEN_SetMoney(uint32_t money) { INVEN_nMoney = money; }

void INVEN_SaveItemDirect(ITEM* item, int32_t bag, int32_t slot) {
    if (item == nullptr || bag < 0 || bag >= INVEN_BAG_COUNT || slot < 0 || slot >= INVEN_BAG_SLOT_COUNT) return;
    if (INVEN_pItem[bag][slot] == nullptr) INVEN_pItem[bag][slot] = item;
}

int32_t INVEN_SaveItemData(int32_t id, int32_t n) {
    host::trace("INVEN_SaveItemData", id, n);
    if (id == 0) return INVEN_AddMoney(static_cast<uint32_t>(n)), 1;
    for (int32_t left = n; left > 0;) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        if (item == nullptr) return 0;
        int32_t units = 1;
        if (ITEMSYSTEM_IsCumulate(static_cast<uint32_t>(id)) != 0) {
            units = left < static_cast<int32_t>(ITEM_MAX_STACK) ? left : static_cast<int32_t>(ITEM_MAX_STACK);
            SetStackCount(item, static_cast<uint32_t>(units));
        }
        if (INVEN_SaveItem(item) == 0) {
            ITEMPOOL_Free(item);
            return 0;
        }
        left -= units;
    }
    return 1;
}

void INVEN_RemoveItemDirect(int32_t bag, int32_t slot) {
    if (bag < 0 || bag >= INVEN_BAG_COUNT || slot < 0 || slot >= INVEN_BAG_SLOT_COUNT) return;
    if (INVEN_pItem[bag][slot] == nullptr) return;
    ITEMPOOL_Free(INVEN_pItem[bag][slot]);
    INVEN_pItem[bag][slot] = nullptr;
}

int32_t INVEN_RemoveItem(ITEM* item) {
    INVENPOS pos = 0;
    if (INVEN_FindItemSlot(item, &pos) == 0) return 0;
    INVEN_RemoveItemDirect(pos >> 5, pos & 0x1F);
    return 1;
}

void INVEN_ConsumeItem(ITEM* item) {
    if (item == nullptr) return;
    if (ITEMSYSTEM_IsCumulate(ITEM_GetItemData(item)) != 0 && StackCount(item) > 1) {
        if (INVEN_FindItemSlot(item, nullptr) != 0) SetStackCount(item, StackCount(item) - 1);
        return;
    }
    INVEN_RemoveItem(item);
}

int32_t INVEN_MoveItem(ITEM* item, int32_t n, int32_t bag, int32_t slot) {
    host::trace("INVEN_MoveItem", item != nullptr, n, bag, slot);
    return 0;
}

int32_t INVEN_AddMoney(uint32_t money) {
    if (money > UINT32_MAX - INVEN_nMoney) return 0;
    INVEN_nMoney += money;
    return 1;
}

int32_t INVEN_ProcessDeadMercenary(int32_t slot, int32_t remove) {
    int32_t count = 0;
    for (auto& bag : INVEN_pItem) {
        for (ITEM* item : bag) count += IsDeadMercenaryToken(item, slot) ? 1 : 0;
    }
    if (remove != 0) INVEN_RemoveDeadMercenary(slot);
    return count;
}
