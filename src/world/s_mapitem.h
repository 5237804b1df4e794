// Items lying on the ground.
#pragma once
#include <cstdint>

struct CHARACTER;
struct ITEM;

extern int32_t MAPITEMSYSTEM_nCount;  // items lying on the ground

// Makes the ground-item slots (boot).
void MAPITEMSYSTEM_Create();
// Back to the empty state of a new game.
void MAPITEMSYSTEM_Initialize();
// Frees the items lying on the ground.
void MAPITEMSYSTEM_Unload();
// Lays the dead-mercenary token of the character at its position; 1 when laid.
int32_t MAPITEMSYSTEM_AddDeadMercenary(CHARACTER* ch);
// Lays an item at a map pixel (the ground owns it now), the oldest making room when 16 lie; 1, or
// 0 for a null item.
int32_t MAPITEMSYSTEM_Add(ITEM* item, int32_t x, int32_t y);
// Lays n items of a data id at a map pixel.
void MAPITEMSYSTEM_CreateItem(int32_t id, int32_t n, int32_t x, int32_t y);
// Removes and frees every ground item of the data id.
void MAPITEMSYSTEM_RemoveItem(int32_t id);
// The first ground index holding the token of the mercenary slot within distance d of (x, y);
// -1 when none.
int32_t MAPITEMSYSTEM_FindDeadMercenary(int32_t slot, int32_t x, int32_t y, int32_t d);
// Removes and frees every ground token of the mercenary slot.
void MAPITEMSYSTEM_RemoveDeadMercenary(int32_t slot);
// Draws the items lying on the ground.
void MAPITEMSYSTEM_Draw();
// Set to rebuild the pick-up bubble at the active player's position.
extern uint8_t MAPITEMSYSTEM_bCheck;
// The bubble naming the items within reach of the map pixel; its frame; its drawing.
void MAPITEMSYSTEM_MakeMsg(int32_t x, int32_t y);
void MAPITEMSYSTEM_ProcessMsg();
void MAPITEMSYSTEM_DrawMsg();
