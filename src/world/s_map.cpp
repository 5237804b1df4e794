// Least form until this module lands.
#include "world/s_map.h"

int32_t MAP_nID = -1;
int32_t MAP_nTileCount;
uint8_t MAP_bFocusMove;
uint32_t MAP_nW, MAP_nH;
int32_t MAP_nDisplayBTX, MAP_nDisplayBTY;
int32_t MAP_nDisplayBX, MAP_nDisplayBY;

void MAPSYSTEM_Create() {}
void MAPSYSTEM_InitializeSaveNotice() {}
void MAP_Initialize() { MAP_nID = -1; }
void MAP_SetEffect(int32_t) {}
void MAP_UnloadTile() {}
void MAP_DestroyFromHeap() {}
