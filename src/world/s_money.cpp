// Least form until this module lands: money draws nothing and takes no room.
#include "world/s_money.h"

#include "engine/i_mem.h"
#include "world/s_item.h"

void MONEY_Draw(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) {}
int32_t MONEY_GetSize(uint32_t) { return 0; }

namespace {
// The price of the item's data row.
uint32_t RowPrice(const ITEM* item) {
    const uint8_t* row = item != nullptr ? ITEMDATABASE_GetRow(static_cast<int32_t>(ITEM_GetItemData(item))) : nullptr;
    return row != nullptr ? MEM_ReadUint32(row + 9) : 0;
}
}  // namespace

// Least form: the data row's price as it stands, whatever the item's state.
uint32_t ITEM_GetBuyPrice(const ITEM* item) { return RowPrice(item); }
// Least form: the shop's share of the data row's price.
uint32_t ITEM_GetSellPrice(const ITEM* item) { return static_cast<uint32_t>(static_cast<uint64_t>(RowPrice(item)) * 4 / 17); }
