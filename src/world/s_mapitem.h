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
