#include "world/s_inventory.h"

#include <cstdint>

#include "engine/i_util.h"
#include "world/s_item.h"
#include "world/s_player.h"
#include "world/s_quest.h"

ITEM* INVEN_pBagSlot[INVEN_BAG_COUNT];
ITEM* INVEN_pItem[INVEN_BAG_COUNT][INVEN_BAG_SLOT_COUNT];
uint8_t INVEN_nBagSlotSelected;
uint32_t INVEN_nMoney;
uint32_t INVEN_nEnchantInfo;

namespace {
constexpr uint32_t kMoneyItem = 0;
constexpr uint32_t kDeadMercenaryItem = 559;  // value bits 0-7: the fallen mercenary's slot
constexpr int32_t kPouchBag = 4;              // bag of the items whose class has flag bit 3
constexpr int32_t kMaxStack = ITEM_MAX_STACK;
constexpr uint32_t kItemCountChanged = 0;     // quest event: the count of a data id changed

// The bags an item of the data id is kept in: bag 4 for the pouch classes, 0-3 for the rest.
struct Area {
    int32_t first, last;
};

Area AreaOfClassFlag(int32_t classFlag) {
    if ((classFlag & ITEMCLASS_FLAG_BAG4) != 0) return {kPouchBag, kPouchBag};
    return {0, kPouchBag - 1};
}

Area AreaOfItem(const ITEM* item) { return AreaOfClassFlag(ITEM_GetClassFlag(item)); }

Area AreaOfID(int32_t id) { return AreaOfClassFlag(ITEMCLASSBASE_GetFlag(ITEMDATABASE_GetClass(id))); }

bool InTable(int32_t id) { return id >= 0 && ITEMDATABASE_GetRow(id) != nullptr; }

bool IsStackable(int32_t id) { return id >= 0 && ITEMSYSTEM_IsCumulate(static_cast<uint32_t>(id)) != 0; }

int32_t DataID(const ITEM* item) { return static_cast<int32_t>(ITEM_GetItemData(item)); }

int32_t StackCount(const ITEM* item) {
    return static_cast<int32_t>(UTIL_GetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO));
}

void SetStackCount(ITEM* item, int32_t count) {
    item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                    static_cast<uint32_t>(count));
}

// Room left on a stack; a count read from a save may lie above 99.
int32_t StackRoom(const ITEM* item) {
    const int32_t count = StackCount(item);
    return count < kMaxStack ? kMaxStack - count : 0;
}

bool IsDeadMercenaryToken(const ITEM* item, int32_t slot) {
    return item != nullptr && ITEM_GetItemData(item) == kDeadMercenaryItem &&
           static_cast<int32_t>(item->nValue & 0xFFu) == slot;
}

INVENPOS MakePos(int32_t bag, int32_t slot) { return static_cast<INVENPOS>(bag << 5 | slot); }

// One part given by INVEN_SaveItemData: the record it lies in (its own or the stack it joined)
// and its units. A part fills an empty slot or joins a stack; only the last part of a call is
// short of 99, so a call never makes more parts than twice the slots, plus one.
struct StoredPart {
    ITEM* where;
    int32_t units;
};
constexpr int32_t kMaxStoredParts = 2 * INVEN_BAG_COUNT * INVEN_BAG_SLOT_COUNT + 1;

// Takes the parts back, last first: a joined stack loses the units, a record of its own goes.
void TakeBack(const StoredPart* parts, int32_t count, int32_t id, bool stackable) {
    for (int32_t i = count - 1; i >= 0; --i) {
        ITEM* where = parts[i].where;
        if (stackable && StackCount(where) > parts[i].units) {
            SetStackCount(where, StackCount(where) - parts[i].units);
        } else {
            INVEN_RemoveItem(where);
        }
    }
    PLAYER_UpdateShortcut(id);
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

// The bag item's static value names its slots; the slot table holds 16 a bag, so a larger value
// (from a save or a table row) is cut to 16.
int32_t INVEN_GetBagSize(int32_t bag) {
    if (bag < 0 || bag >= INVEN_BAG_COUNT || INVEN_pBagSlot[bag] == nullptr) return 0;
    const uint32_t size = UTIL_GetBitValue(INVEN_pBagSlot[bag]->nValue, ITEM_VALUE_STATIC_HI, ITEM_VALUE_STATIC_LO);
    return size < INVEN_BAG_SLOT_COUNT ? static_cast<int32_t>(size) : INVEN_BAG_SLOT_COUNT;
}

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
    const Area area = AreaOfClassFlag((flags & 1) != 0 ? ITEMCLASS_FLAG_BAG4 : 0);
    int32_t empty = 0;
    for (int32_t b = area.first; b <= area.last; ++b) {
        const int32_t size = INVEN_GetBagSize(b);
        for (int32_t s = 0; s < size; ++s) empty += INVEN_pItem[b][s] == nullptr ? 1 : 0;
    }
    return empty >= n ? 1 : 0;
}

int32_t INVEN_FindItemSlot(const ITEM* item, INVENPOS* pos) {
    if (item == nullptr) return 0;
    for (int32_t b = 0; b < INVEN_BAG_COUNT; ++b) {
        for (int32_t s = 0; s < INVEN_BAG_SLOT_COUNT; ++s) {
            if (INVEN_pItem[b][s] != item) continue;
            if (pos != nullptr) *pos = MakePos(b, s);
            return 1;
        }
    }
    return 0;
}

// A stack of the id with room for the whole item wins, the one in the highest bag first;
// otherwise the first empty slot of the item's bags.
int32_t INVEN_FindSaveSlot(const ITEM* item, INVENPOS* pos) {
    if (item == nullptr) return 0;
    const int32_t id = DataID(item);
    if (id == static_cast<int32_t>(kMoneyItem)) return 1;
    const bool stackable = IsStackable(id);
    const int32_t count = ITEM_GetCumulateCount(item);
    const Area area = AreaOfItem(item);
    int32_t stackPos = -1, emptyPos = -1;
    for (int32_t b = area.first; b <= area.last; ++b) {
        const int32_t size = INVEN_GetBagSize(b);
        for (int32_t s = 0; s < size; ++s) {
            const ITEM* held = INVEN_pItem[b][s];
            if (held == nullptr) {
                if (emptyPos < 0) emptyPos = MakePos(b, s);
                continue;
            }
            if (stackable && DataID(held) == id && StackCount(held) + count <= kMaxStack) {
                stackPos = MakePos(b, s);
                break;  // on with the next bag
            }
        }
    }
    const int32_t chosen = stackPos >= 0 ? stackPos : emptyPos;
    if (chosen < 0) return 0;
    if (pos != nullptr) *pos = static_cast<INVENPOS>(chosen);
    return 1;
}

int32_t INVEN_GetItemCount(int32_t id) {
    if (!InTable(id)) return 0;
    const bool stackable = IsStackable(id);
    int32_t count = 0;
    for (auto& bag : INVEN_pItem) {
        for (const ITEM* item : bag) {
            if (item != nullptr && DataID(item) == id) count += stackable ? StackCount(item) : 1;
        }
    }
    return count;
}

ITEM* INVEN_FindItem(int32_t id) {
    if (!InTable(id)) return nullptr;
    for (auto& bag : INVEN_pItem) {
        for (ITEM* item : bag) {
            if (item != nullptr && DataID(item) == id) return item;
        }
    }
    return nullptr;
}

int32_t INVEN_HaveItem(int32_t id) {
    for (auto& bag : INVEN_pItem) {
        for (const ITEM* item : bag) {
            if (item != nullptr && DataID(item) == id) return 1;
        }
    }
    return 0;
}

int32_t INVEN_MakeItemList(int32_t id, ITEM** list, int32_t first, int32_t max) {
    if (list == nullptr || first < 0) return 0;
    for (int32_t i = first; i < max; ++i) list[i] = nullptr;
    const Area area = AreaOfID(id);
    int32_t n = first;
    for (int32_t b = area.first; b <= area.last; ++b) {
        for (ITEM* item : INVEN_pItem[b]) {
            if (n >= max) return n - first;
            if (item != nullptr && DataID(item) == id) list[n++] = item;
        }
    }
    return n - first;
}

int32_t INVEN_CheckSaveInNotEmptySlot(int32_t id, int32_t n) {
    if (id == static_cast<int32_t>(kMoneyItem)) return 1;
    if (n < 1 || !InTable(id) || !IsStackable(id)) return 0;
    const Area area = AreaOfID(id);
    for (int32_t b = area.first; b <= area.last; ++b) {
        const int32_t size = INVEN_GetBagSize(b);
        for (int32_t s = 0; s < size; ++s) {
            const ITEM* held = INVEN_pItem[b][s];
            if (held == nullptr || DataID(held) != id) continue;
            n -= StackRoom(held);
            if (n < 1) return 1;
        }
    }
    return 0;
}

int32_t INVEN_CalculateEmptySlotCountForSave(int32_t id, int32_t n) {
    if (id == static_cast<int32_t>(kMoneyItem) || n < 1 || !InTable(id)) return 0;
    if (!IsStackable(id)) return n;
    const int32_t rest = n % kMaxStack;
    return n / kMaxStack + (rest > 0 && INVEN_CheckSaveInNotEmptySlot(id, rest) == 0 ? 1 : 0);
}

uint32_t INVEN_GetMoney() { return INVEN_nMoney; }

void INVEN_SetMoney(uint32_t money) { INVEN_nMoney = money; }

int32_t INVEN_AddMoney(uint32_t money) {
    if (money > UINT32_MAX - INVEN_nMoney) return 0;
    INVEN_nMoney += money;
    return 1;
}

int32_t INVEN_MinusMoney(uint32_t money) {
    if (money > INVEN_nMoney) return 0;
    INVEN_nMoney -= money;
    return 1;
}

void INVEN_SaveItemDirect(ITEM* item, int32_t bag, int32_t slot) {
    if (item == nullptr || slot < 0 || slot >= INVEN_GetBagSize(bag)) return;
    ITEM*& held = INVEN_pItem[bag][slot];
    if (held == nullptr) {
        held = item;
        return;
    }
    const int32_t id = DataID(item);
    const int32_t count = ITEM_GetCumulateCount(item);
    if (held == item || !IsStackable(id) || DataID(held) != id || count > StackRoom(held)) return;
    SetStackCount(held, StackCount(held) + count);
    ITEMPOOL_Free(item);
}

int32_t INVEN_SaveItem(ITEM* item) {
    if (item == nullptr) return 0;
    if (ITEM_GetItemData(item) == kMoneyItem) {
        INVEN_AddMoney(item->nValue);  // a sum past 32 bits is dropped; the record stays the caller's
        return 1;
    }
    INVENPOS pos = 0;
    if (INVEN_FindSaveSlot(item, &pos) == 0) return 0;
    const int32_t id = DataID(item);
    const int32_t count = ITEM_GetCumulateCount(item);
    INVEN_SaveItemDirect(item, pos >> 5, pos & 0x1F);
    PLAYER_UpdateShortcut(id);
    QUESTSYSTEM_OnEvent(kItemCountChanged, static_cast<uint32_t>(id), static_cast<uint32_t>(count));
    return 1;
}

int32_t INVEN_SaveItemData(int32_t id, int32_t n) {
    if (id == static_cast<int32_t>(kMoneyItem)) {
        if (n > 0) INVEN_AddMoney(static_cast<uint32_t>(n));
        return 1;
    }
    const bool stackable = IsStackable(id);
    // Where each stored part went, so that a failure takes back exactly these units and never a
    // record the party held before (an enchanted sword of the same id, say).
    StoredPart stored[kMaxStoredParts];
    int32_t parts = 0, units = 0;
    while (units < n) {
        ITEM* item = parts < kMaxStoredParts ? ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id)) : nullptr;
        int32_t part = 1;
        if (item != nullptr && stackable) {
            part = n - units < kMaxStack ? n - units : kMaxStack;
            SetStackCount(item, part);
        }
        INVENPOS pos = 0;
        if (item == nullptr || INVEN_FindSaveSlot(item, &pos) == 0 || INVEN_SaveItem(item) == 0) {
            if (item != nullptr) ITEMPOOL_Free(item);
            TakeBack(stored, parts, id, stackable);
            return 0;
        }
        stored[parts++] = {INVEN_pItem[pos >> 5][pos & 0x1F], part};
        units += part;
    }
    return 1;
}

void INVEN_RemoveItemDirect(int32_t bag, int32_t slot) {
    if (bag < 0 || bag >= INVEN_BAG_COUNT || slot < 0 || slot >= INVEN_BAG_SLOT_COUNT) return;
    ITEM*& held = INVEN_pItem[bag][slot];
    if (held == nullptr) return;
    const int32_t id = DataID(held);
    ITEMPOOL_Free(held);
    held = nullptr;
    PLAYER_UpdateShortcut(id);
}

// Bag 0 first, slots in order; a stack holding more than is still missing gives just that.
void INVEN_RemoveItemData(int32_t id, int32_t n) {
    if (n == 0 || n < -1) return;
    const bool stackable = IsStackable(id);
    int32_t taken = 0;
    for (int32_t b = 0; b < INVEN_BAG_COUNT; ++b) {
        for (int32_t s = 0; s < INVEN_BAG_SLOT_COUNT; ++s) {
            ITEM* item = INVEN_pItem[b][s];
            if (item == nullptr || DataID(item) != id) continue;
            const int32_t units = stackable ? StackCount(item) : 1;
            if (n > 0 && stackable && taken + units > n) {
                SetStackCount(item, units - (n - taken));
                PLAYER_UpdateShortcut(id);
                return;
            }
            INVEN_RemoveItemDirect(b, s);
            taken += units;
            if (n > 0 && taken >= n) return;
        }
    }
}

int32_t INVEN_RemoveItem(ITEM* item) {
    INVENPOS pos = 0;
    if (INVEN_FindItemSlot(item, &pos) == 0) return 0;
    INVEN_RemoveItemDirect(pos >> 5, pos & 0x1F);
    return 1;
}

void INVEN_ConsumeItem(ITEM* item) {
    if (INVEN_FindItemSlot(item, nullptr) == 0) return;
    const int32_t id = DataID(item);
    if (IsStackable(id) && StackCount(item) > 1) {
        SetStackCount(item, StackCount(item) - 1);
        PLAYER_UpdateShortcut(id);
        return;
    }
    INVEN_RemoveItem(item);
}

// Moves n units of a record already in the bags to a slot of a bag of its own kind: onto a stack
// of its id (as much as fits), or into an empty slot (the whole record, or a split-off copy with a
// unique id of its own). Places outside the bags are refused.
int32_t INVEN_MoveItem(ITEM* item, int32_t n, int32_t bag, int32_t slot) {
    INVENPOS from = 0;
    if (INVEN_FindItemSlot(item, &from) == 0) return 0;
    if (bag < 0 || bag >= INVEN_BAG_COUNT || slot < 0 || slot >= INVEN_GetBagSize(bag)) return 0;
    const int32_t fromBag = from >> 5, fromSlot = from & 0x1F;
    if (fromBag == bag && fromSlot == slot) return 0;
    if ((fromBag == kPouchBag) != (bag == kPouchBag)) return 0;

    const int32_t id = DataID(item);
    const bool stackable = IsStackable(id);
    const int32_t count = ITEM_GetCumulateCount(item);
    if (stackable && n < 1) return 0;
    ITEM* target = INVEN_pItem[bag][slot];
    if (target != nullptr) {
        if (!stackable || DataID(target) != id) return 0;
        if (n > StackRoom(target)) n = StackRoom(target);
        if (n < 1) return 0;  // the stack is full: nothing would move
        if (n != count && count <= n) return 0;
        SetStackCount(target, StackCount(target) + n);
        if (n == count) {
            INVEN_RemoveItemDirect(fromBag, fromSlot);
        } else {
            SetStackCount(item, count - n);
        }
        return 1;
    }
    if (stackable && n != count) {
        if (count <= n) return 0;
        ITEM* part = ITEMSYSTEM_CopyAsNewUID(item);
        if (part == nullptr) return 0;
        SetStackCount(part, n);
        SetStackCount(item, count - n);
        INVEN_SaveItemDirect(part, bag, slot);
        return 1;
    }
    INVEN_pItem[fromBag][fromSlot] = nullptr;
    INVEN_pItem[bag][slot] = item;
    return 1;
}

int32_t INVEN_ProcessDeadMercenary(int32_t slot, int32_t remove) {
    int32_t count = 0;
    for (int32_t b = 0; b < INVEN_BAG_COUNT; ++b) {
        for (int32_t s = 0; s < INVEN_BAG_SLOT_COUNT; ++s) {
            if (!IsDeadMercenaryToken(INVEN_pItem[b][s], slot)) continue;
            ++count;
            if (remove != 0) INVEN_RemoveItemDirect(b, s);
        }
    }
    return count;
}

void INVEN_RemoveDeadMercenary(int32_t slot) { INVEN_ProcessDeadMercenary(slot, 1); }

int32_t INVEN_HaveDeadMercenary(int32_t slot) { return INVEN_ProcessDeadMercenary(slot, 0) > 0 ? 1 : 0; }
