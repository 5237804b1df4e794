// Item records and their pools.
#pragma once
#include <cstdint>

struct ITEMOPT;

// Least form of the item record.
struct ITEM {
    uint64_t nUID;      // unique id; bit 63 doubles as bit 10 of the data id
    uint16_t nCode;     // bits 6-15 the low 10 bits of the data id
    uint32_t nValue;    // meaning by kind of item (stack count in bits 25-31)
    uint8_t nPoolFlag;  // bit 0 set while the record is in use
    ITEMOPT* pOption;
};

// Makes the item pool, the option pool and the recipe book (once, at loading).
void ITEMSYSTEM_Create();
// Empties the item and option pools and the recipe book.
void ITEMSYSTEM_Initialize();
// A new item record of the data id, or null.
ITEM* ITEMSYSTEM_CreateItem(uint16_t id);
// The item's data id.
int32_t ITEM_GetItemData(const ITEM* item);
// Returns an item and its option nodes to the pools.
void ITEMPOOL_Free(ITEM* item);
