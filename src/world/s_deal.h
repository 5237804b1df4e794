// NPC shops: the sale list the store screen shows, built from the shop table on every visit, and
// the kept random stock each shopkeeper holds with its places until the map changes.
#pragma once
#include <cstdint>

struct ITEM;
struct LISTBOX;

enum {
    DEALSYSTEM_SALE_COUNT = 50,
    DEALSYSTEM_STATIC_COUNT = 16,
    DEALSALE_FLAG_EMPTY = 0x01,
    DEALSTATIC_FREE_NPC = 0xFFFF,
};

// One entry of the sale list.
struct DEALSALE {
    uint32_t nFlags;  // bit 0 set: the entry is empty
    ITEM* pItem;      // may be null in a used entry: a kept piece already bought
};

// One kept entry: a random piece of an NPC's stock and its place in the sale list.
struct DEALSTATIC {
    uint16_t nNpcID;  // NPC data id of the shop; DEALSTATIC_FREE_NPC for a free entry
    uint16_t nIndex;  // its index in the sale list
    ITEM* pItem;      // null once it was bought
};

extern DEALSALE DEALSYSTEM_pSaleList[DEALSYSTEM_SALE_COUNT];
extern DEALSTATIC DEALSYSTEM_pStaticList[DEALSYSTEM_STATIC_COUNT];
// Kept entries in use: entries 0 to count - 1.
extern uint8_t DEALSYSTEM_nStaticCount;

// No kept entries and an empty sale list (game start).
void DEALSYSTEM_Initialize();
// The sale list of a visit to the NPC (data id) with the shop mode (the NPC function that opened
// the shop): its kept pieces back in their places, then every shop-table row of the NPC.
void DEALSYSTEM_MakeSaleList(int32_t npc, int32_t mode);
// Adds the stock of one shop-table row; 1 when a row of kept pieces was rolled whole, else 0.
// With skipKept the rows of kept kinds give nothing.
int32_t DEALSYSTEM_MakeSale(int32_t npc, int32_t mode, int32_t row, int32_t skipKept);
// Marks the entry empty with no item.
void DEALSALE_Initialize(DEALSALE* entry);
// The highest used index + 1; 0 when none is used.
int32_t DEALSYSTEM_GetSaleCount();
// Puts the item (may be null) into the entry: 1 when the index is 0-49 and the entry was empty.
int32_t DEALSYSTEM_AddSaleDirect(ITEM* item, int32_t index);
// The first empty index; -1 when full.
int32_t DEALSYSTEM_FindEmptySaleSlot();
// Adds the item at the first empty index: that index, or -1 when full.
int32_t DEALSYSTEM_AddSale(ITEM* item);
// Makes an item of the data id whole for the active player's level and adds it: its index, or -1
// (the item freed) when the list is full or the item could not be made.
int32_t DEALSYSTEM_AddSaleAsItemID(int32_t id);
// The used entry holding the item; null for null or none.
DEALSALE* DEALSYSTEM_FindSale(const ITEM* item);
// Keeps the item for the NPC at a sale index: 1, or 0 when all kept entries are in use.
int32_t DEALSYSTEM_AddStatic(ITEM* item, int32_t npc, int32_t index);
// 1 when a kept entry belongs to the NPC.
int32_t DEALSYSTEM_FindStaticByNPC(int32_t npc);
// The kept entry holding the item; null for null or none.
DEALSTATIC* DEALSYSTEM_FindStatic(const ITEM* item);
// The item was bought: its kept entry keeps its place with no item, its sale entry becomes empty.
void DEALSYSTEM_ClearItem(const ITEM* item);
// Leaving the store: frees the goods made for the visit (not the kept ones) and empties the list.
void DEALSYSTEM_UnloadSale();
// Empties the sale list and frees every kept piece.
void DEALSYSTEM_UnloadStatic();
// Both (map change, end of the game).
void DEALSYSTEM_UnloadAll();
// The item of a sale entry for the store's list box; null for an empty entry or an index
// outside the list.
void* STORE_GetItem(LISTBOX* box, int32_t index);
