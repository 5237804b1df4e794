// The party's inventory: five bag places and their item slots.
#pragma once
#include <cstdint>

struct ITEM;

enum { INVEN_BAG_COUNT = 5 };

// The bag item of each bag place; null for an empty place.
extern ITEM* INVEN_pBagSlot[INVEN_BAG_COUNT];

// Empties the bags and slots; money 0.
void INVEN_Initialize();
// Puts the item into the inventory; 1, or 0 when there is no room.
int32_t INVEN_SaveItem(ITEM* item);
// Units of the data id in the inventory: stack counts for a stackable id, records otherwise.
int32_t INVEN_GetItemCount(int32_t id);
// Removes up to count units of the data id from the bags.
void INVEN_RemoveItemData(int32_t id, int32_t count);
// 1 when the inventory holds the dead-mercenary token of the mercenary slot.
int32_t INVEN_HaveDeadMercenary(int32_t slot);
