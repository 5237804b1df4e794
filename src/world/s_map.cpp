// Least form until this module lands.
#include "world/s_map.h"

int32_t MAP_nID = -1;
int32_t MAP_nTileCount;
uint8_t MAP_bFocusMove;

void MAPSYSTEM_Create() {}
void MAPSYSTEM_InitializeSaveNotice() {}
void MAP_Initialize() { MAP_nID = -1; }
void MAP_SetEffect(int32_t) {}
void MAP_UnloadTile() {}
void MAP_DestroyFromHeap() {}
