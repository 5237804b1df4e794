// Items lying on the ground.
#pragma once
#include <cstdint>

struct CHARACTER;

extern int32_t MAPITEMSYSTEM_nCount;  // items lying on the ground

// Makes the ground-item slots (boot).
void MAPITEMSYSTEM_Create();
// Back to the empty state of a new game.
void MAPITEMSYSTEM_Initialize();
// Frees the items lying on the ground.
void MAPITEMSYSTEM_Unload();
// Lays the dead-mercenary token of the character at its position; 1 when laid.
int32_t MAPITEMSYSTEM_AddDeadMercenary(CHARACTER* ch);
// Draws the items lying on the ground.
void MAPITEMSYSTEM_Draw();
// Set to rebuild the pick-up bubble at the active player's position.
extern uint8_t MAPITEMSYSTEM_bCheck;
// The bubble naming the items within reach of the map pixel; its frame; its drawing.
void MAPITEMSYSTEM_MakeMsg(int32_t x, int32_t y);
void MAPITEMSYSTEM_ProcessMsg();
void MAPITEMSYSTEM_DrawMsg();
