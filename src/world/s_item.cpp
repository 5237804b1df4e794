// Least form until this module lands.
#include "world/s_item.h"

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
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

const uint8_t* ITEMDATABASE_GetRow(int32_t id) { return EXCELDATA_GetRowSized(EXCELDATA_ITEMDATABASE, id, 17); }

const uint8_t* ITEMCLASSBASE_GetRow(int32_t itemClass) {
    return EXCELDATA_GetRowSized(EXCELDATA_ITEMCLASSBASE, itemClass, 5);
}

int32_t ITEMDATABASE_GetClass(int32_t id) {
    const uint8_t* row = ITEMDATABASE_GetRow(id);
    return row == nullptr ? 0 : static_cast<int32_t>(MEM_ReadUint8(row + 2));
}

int32_t ITEMCLASSBASE_GetFlag(int32_t itemClass) {
    const uint8_t* row = ITEMCLASSBASE_GetRow(itemClass);
    return row == nullptr ? 0 : static_cast<int32_t>(MEM_ReadUint8(row + 2));
}

int32_t ITEMCLASSBASE_GetSlot(int32_t itemClass) {
    const uint8_t* row = ITEMCLASSBASE_GetRow(itemClass);
    return row == nullptr ? 0 : static_cast<int32_t>(MEM_ReadUint8(row + 4));
}
