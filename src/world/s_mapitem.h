// Items lying on the ground: monster drops, items laid by events and quests, money and the tokens
// of fallen mercenaries; at most 16 on a map, the oldest making room. Drawn under the characters,
// listed in a pick-up bubble at the active player's feet.
#pragma once
#include <cstdint>

struct CHARACTER;
struct ITEM;

enum {
    MAPITEM_POOL_SIZE = 16,
    MAPITEM_MSG_ITEMS = 5,       // items a bubble lists at most
    MAPITEM_MSG_NAME_SIZE = 128,
    MAPITEM_MSG_FRAMES = 20,     // play frames a bubble shows
    MAPITEM_DEAD_MERCENARY = 559,  // data id of a fallen mercenary's token (value bits 0-7: its slot)
};

// One item on the ground; the ground owns its record.
struct MAPITEM {
    ITEM* pItem;
    int16_t x, y;     // map pixel
    uint32_t nTick;   // g_nGlobalCoolTimeCount when laid down
};

// The pick-up bubble.
struct MAPITEMMSG {
    uint8_t nCount;   // items listed, 0 to 5
    uint8_t nWidth;   // bubble width in pixels
    int16_t x, y;     // the map pixel it was built at
    ITEM* pItem[MAPITEM_MSG_ITEMS];
    char szName[MAPITEM_MSG_ITEMS][MAPITEM_MSG_NAME_SIZE];
    int16_t nFrame;   // frames left to show
};

extern MAPITEM MAPITEMSYSTEM_pPool[MAPITEM_POOL_SIZE];  // used slots packed at the front
extern int32_t MAPITEMSYSTEM_nCount;  // items lying on the ground
// Set whenever the ground changes: the play frame then rebuilds the pick-up bubble at the active
// player's position and clears it.
extern uint8_t MAPITEMSYSTEM_bCheck;
extern MAPITEMMSG MAPITEMSYSTEM_Msg;

// Makes the ground-item slots (boot).
void MAPITEMSYSTEM_Create();
// Back to the empty state of a new game: slots cleared without freeing their items.
void MAPITEMSYSTEM_Initialize();
// Frees the items lying on the ground (map change).
void MAPITEMSYSTEM_Unload();

// One slot: cleared; its item freed, then cleared; copied.
void MAPITEM_Initialize(MAPITEM* slot);
void MAPITEM_Destroy(MAPITEM* slot);
void MAPITEM_Copy(const MAPITEM* from, MAPITEM* to);
// Empties a bubble.
void MAPITEMMSG_Initialize(MAPITEMMSG* msg);

// Lays the dead-mercenary token of the character at its position; 1 when laid, 0 for null, a
// character without a mercenary slot or no item to make.
int32_t MAPITEMSYSTEM_AddDeadMercenary(CHARACTER* ch);
// Lays an item at a map pixel (the ground owns it now), the oldest making room when 16 lie; 1, or
// 0 for a null item.
int32_t MAPITEMSYSTEM_Add(ITEM* item, int32_t x, int32_t y);
// Lays n units of a data id at a map pixel: a stackable id in stacks of at most 99, any other id
// as n separate items; an item that cannot be made is skipped.
void MAPITEMSYSTEM_CreateItem(int32_t id, int32_t n, int32_t x, int32_t y);
// The slot laid down first (the lowest among equal ticks); -1 when the ground is empty.
int32_t MAPITEMSYSTEM_GetOldestSlot();
// The index of the next free slot, the oldest item destroyed first when all 16 are used.
int32_t MAPITEMSYSTEM_AllocateSlot();
// Frees the slot's item and removes the slot; 1, or 0 for a bad index.
int32_t MAPITEMSYSTEM_DestroySlot(int32_t i);
// Removes the slot without freeing its item (the caller owns it now): the last used slot moves
// into it; 1, or 0 for a bad index.
int32_t MAPITEMSYSTEM_RemoveSlot(int32_t i);
void MAPITEMSYSTEM_CopySlot(int32_t from, int32_t to);
// Removes and frees every ground item of the data id.
void MAPITEMSYSTEM_RemoveItem(int32_t id);
// The first ground index holding the token of the mercenary slot within distance d of (x, y);
// -1 when none.
int32_t MAPITEMSYSTEM_FindDeadMercenary(int32_t slot, int32_t x, int32_t y, int32_t d);
// Removes and frees every ground token of the mercenary slot.
void MAPITEMSYSTEM_RemoveDeadMercenary(int32_t slot);

// Draws the items lying on the ground.
void MAPITEMSYSTEM_Draw();
// Builds the bubble naming the items within 16 pixels of the map pixel (nothing with an empty
// ground); counts its frames down; draws it.
void MAPITEMSYSTEM_MakeMsg(int32_t x, int32_t y);
void MAPITEMSYSTEM_ProcessMsg();
void MAPITEMSYSTEM_DrawMsg();
