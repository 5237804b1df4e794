// The current map.
#pragma once
#include <cstdint>

extern int32_t MAP_nID;          // row of MAPINFOBASE of the current map; -1 when none is loaded
extern int32_t MAP_nTileCount;   // map tiles loaded
extern uint8_t MAP_bFocusMove;   // a smooth camera move runs

// Makes the map globals and tables (once, at loading).
void MAPSYSTEM_Create();
// Back to the empty state of a new game.
void MAPSYSTEM_InitializeSaveNotice();
// Resets the current-map globals; the map id becomes -1.
void MAP_Initialize();
// Switches the map effect (0 off).
void MAP_SetEffect(int32_t effect);
// Frees the map's tile sprites and palettes.
void MAP_UnloadTile();
// Frees the decoded map data kept on the system heap (shutdown).
void MAP_DestroyFromHeap();
