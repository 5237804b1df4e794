// The current map.
#pragma once
#include <cstdint>

extern int32_t MAP_nID;          // row of MAPINFOBASE of the current map; -1 when none is loaded
extern int32_t MAP_nTileCount;   // map tiles loaded
extern uint8_t MAP_bFocusMove;   // a smooth camera move runs
// Least forms: the map's size in 16-pixel tiles, and the visible window: the first visible tile
// column and row and the screen position of that tile.
extern uint32_t MAP_nW, MAP_nH;
extern int32_t MAP_nDisplayBTX, MAP_nDisplayBTY;
extern int32_t MAP_nDisplayBX, MAP_nDisplayBY;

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
