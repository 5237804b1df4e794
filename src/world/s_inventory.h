// The party's inventory: five bag places and their item slots, and the party's money.
#pragma once
#include <cstdint>

struct ITEM;

enum { INVEN_BAG_COUNT = 5, INVEN_BAG_SLOT_COUNT = 16 };

// The bag item of each bag place; null for an empty place.
extern ITEM* INVEN_pBagSlot[INVEN_BAG_COUNT];
// The items of the five bags, 16 slots a bag in bag order; null for an empty slot.
extern ITEM* INVEN_pItem[INVEN_BAG_COUNT][INVEN_BAG_SLOT_COUNT];
// The open bag, 0 to 4.
extern uint8_t INVEN_nBagSlotSelected;
// The party's money in copper.
extern uint32_t INVEN_nMoney;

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
// Takes money from the party; 1, or 0 (nothing taken) when it holds less.
int32_t INVEN_MinusMoney(uint32_t money);
// Removes and frees the dead-mercenary tokens of the mercenary slot from the bags.
void INVEN_RemoveDeadMercenary(int32_t slot);
// Item slots of a bag: the size kept in its bag item; 0 for a bag number out of range or an
// empty bag place.
int32_t INVEN_GetBagSize(int32_t bag);
// The party's money.
uint32_t INVEN_GetMoney();
// 1 when a bag slot holds an item of the data id.
int32_t INVEN_HaveItem(int32_t id);
// The first item record of the data id in the bags; null when none.
ITEM* INVEN_FindItem(int32_t id);
