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
// Enchant boost flags.
extern uint32_t INVEN_nEnchantInfo;

// A place in the bags: bits 5-7 the bag 0-4, bits 0-4 the slot 0-15.
using INVENPOS = uint8_t;

// Empties the bags and slots; money 0.
void INVEN_Initialize();
// Puts the item into the inventory; 1, or 0 when there is no room. A money item goes to the
// money and stays the caller's; any other stored record belongs to the inventory.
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
// Item slots of a bag: the size kept in its bag item, at most 16; 0 for a bag number out of
// range or an empty bag place.
int32_t INVEN_GetBagSize(int32_t bag);
// The party's money.
uint32_t INVEN_GetMoney();
// 1 when a bag slot holds an item of the data id.
int32_t INVEN_HaveItem(int32_t id);
// The first item record of the data id in the bags; null when none.
ITEM* INVEN_FindItem(int32_t id);

// The first bag place of 0-3 without a bag; -1 when all four hold one.
int32_t INVEN_GetEmptyBagSlot();
// 1 when bag b exists and all its slots are empty.
int32_t INVEN_IsEmptyBag(int32_t bag);
// 1 when at least n slots are empty in bags 0-3, or in bag 4 with flags bit 0; 1 for n below 1.
int32_t INVEN_IsHavingEmptySlot(int32_t n, int32_t flags);
// 1 and its place when the record lies in a slot, else 0.
int32_t INVEN_FindItemSlot(const ITEM* item, INVENPOS* pos);
// 1 when the item can be stored, with the chosen place (pos may be null); money always 1.
int32_t INVEN_FindSaveSlot(const ITEM* item, INVENPOS* pos);
// Clears list[first..max-1], then fills it from first with the records of the data id; how many.
int32_t INVEN_MakeItemList(int32_t id, ITEM** list, int32_t first, int32_t max);
// 1 when n units of the data id fit onto the stacks already held.
int32_t INVEN_CheckSaveInNotEmptySlot(int32_t id, int32_t n);
// Empty slots needed to give n units of the data id.
int32_t INVEN_CalculateEmptySlotCountForSave(int32_t id, int32_t n);
void INVEN_SetMoney(uint32_t money);
// Stores the record at a known place: an empty slot or a stack of its id with room.
void INVEN_SaveItemDirect(ITEM* item, int32_t bag, int32_t slot);
// Creates and stores n units of the data id; 1, or 0 with nothing kept.
int32_t INVEN_SaveItemData(int32_t id, int32_t n);
// Frees the record in the slot, empties it and refreshes the shortcut bar for its data id.
void INVEN_RemoveItemDirect(int32_t bag, int32_t slot);
// 1 when the record was found in the bags, removed and freed.
int32_t INVEN_RemoveItem(ITEM* item);
// One unit of the record used up: a stack loses one, anything else is removed.
void INVEN_ConsumeItem(ITEM* item);
// Moves n units of the record to (bag, slot); 1, or 0 when refused (also for a bag outside 0-4
// or a slot outside the bag's size).
int32_t INVEN_MoveItem(ITEM* item, int32_t n, int32_t bag, int32_t slot);
// Adds to the money; 0 (unchanged) when the sum would pass 32 bits.
int32_t INVEN_AddMoney(uint32_t money);
// Counts the dead-mercenary tokens of the slot, removing each with remove set.
int32_t INVEN_ProcessDeadMercenary(int32_t slot, int32_t remove);
