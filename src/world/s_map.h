// The current map: its size, per-cell flags and tiles, tile list, links, link areas, quest-link
// markers, box and well places and the per-map save notices; and loading a map from map.dat.
//
// map.dat is 8 unread bytes, a flag byte (1: the engine's LZMA container follows) and the
// container. Decoded: u16 map count N, N + 1 u24 record offsets counted from the end of that
// table, then the records. A record: 3 bytes not used, u8 width, u8 height, the cells (2 bytes
// each, row by row: flags in the high nibble of the first byte, a 12-bit tile id), the feature
// counts, the entry groups and the links (see MAP_Load).
#pragma once
#include <cstdint>

#include "engine/i_util.h"
#include "world/s_mapdraw.h"
#include "world/s_mapview.h"

struct SPRITE;

enum {
    MAP_MAX_W = 72,
    MAP_MAX_H = 64,
    MAP_MAX_TILE = 256,        // distinct tile ids of one map
    MAP_MAX_LINK = 32,
    MAP_MAX_QUESTLINK = 8,
    MAP_MAX_LOCATION = 4,      // box places, well places
    MAP_LAYER_TILES = 4,       // layer tiles of one cell
    MAP_NO_TILE = 255,
};

// Cell flags.
enum {
    MAP_CELL_BLOCKED = 8,
    MAP_CELL_EVENT = 32,
    MAP_CELL_WATER = 64,
    MAP_CELL_LINK = 128,
};

// A link of the map: start cell, target cell and the link value (bits 0-9 target map, 10-12
// arrival facing, 13-15 trigger facing, 4 = any).
struct MAPLINK {
    uint8_t x, y;
    uint8_t tx, ty;
    uint16_t nValue;
};

// A marker over the exit that leads towards the target map of a met quest.
struct MAPQUESTLINK {
    int16_t nQuestID;  // -1: removed
    int16_t x, y;      // map pixels
};

extern int32_t MAP_nID;  // row of MAPINFOBASE of the current map; -1 when none is loaded
extern uint32_t MAP_nW, MAP_nH;
extern uint8_t MAP_nBaseInfo[MAP_MAX_H][MAP_MAX_W];
extern uint8_t MAP_nBaseTile[MAP_MAX_H][MAP_MAX_W];
extern uint8_t MAP_nLayerTile[MAP_MAX_H][MAP_MAX_W][MAP_LAYER_TILES];
extern uint8_t MAP_nShadowTile1[MAP_MAX_H][MAP_MAX_W];
extern uint8_t MAP_nShadowTile2[MAP_MAX_H][MAP_MAX_W];
extern uint8_t MAP_nTopTile[MAP_MAX_H][MAP_MAX_W];
extern uint8_t MAP_bShadowTile1, MAP_bShadowTile2, MAP_bTopTile;
extern uint32_t MAP_nTileID[MAP_MAX_TILE];
extern uint32_t MAP_nTileCount;
extern SPRITE* MAP_pTileSprite;  // one sprite per tile-list entry, loaded with the tiles
extern MAPLINK* MAPSYSTEM_pLink;
extern uint8_t MAPSYSTEM_nLinkCount;
extern UTILRECT g_rtMapLinkAreaList[MAP_MAX_LINK];
extern uint32_t g_nMapLinkAreaCount;
extern MAPQUESTLINK* MAPSYSTEM_pQuestLink;
extern uint8_t MAPSYSTEM_nQuestLinkCount;
extern uint8_t MAP_nBoxLocationX[MAP_MAX_LOCATION], MAP_nBoxLocationY[MAP_MAX_LOCATION], MAP_nBoxLocationCount;
extern uint8_t MAP_nWellLocationX[MAP_MAX_LOCATION], MAP_nWellLocationY[MAP_MAX_LOCATION], MAP_nWellLocationCount;
extern uint8_t* MAPSYSTEM_pSaveNotice;  // one bit per MAPINFOBASE row
extern intptr_t MAP_nHeapID;            // the decoded map.dat; -1 until first needed
extern uint32_t MAP_nHeapSize;          // its size in bytes
extern int32_t MAP_nBGM;                // the current map's music (MAPINFOBASE +8), -1 none

// Boot: the map reset, the link and quest-link tables, ground items, weather, save notices and
// the palette groups.
void MAPSYSTEM_Create();
void MAPSYSTEM_CreateLink();
void MAPSYSTEM_CreateQuestLink();
void MAPSYSTEM_CreateSaveNotice();
// Forgets the link, quest-link and save-notice tables and the tile sprites without touching the
// memory pool (tests).
void MAPSYSTEM_Reset();
// No map: size 0, id -1, view and places reset.
void MAP_Initialize();
// Every layer, shadow and top tile 255; the three layer flags cleared.
void MAP_InitializeLayerTile();
// Loads map id from map.dat (see the file's comment); on failure no map is loaded (id -1).
void MAP_Load(uint32_t id);
// Decodes map.dat into MAP_nHeapID; the handle, or -1 when the file is missing or bad.
intptr_t MAP_LoadAllToHeap();
// A new engine-pool copy of record id and its length; 1, or 0 when it cannot be fetched.
int32_t MAP_LoadFromHeap(uint32_t id, uint8_t** block, uint32_t* length);
// Decodes map.dat when it is not decoded yet and checks all of it: the record table lies inside
// what was decoded and every record that holds a map reads whole (an empty record is an id with
// no map). 1, or 0 when the file is missing or damaged; nothing stays decoded then.
int32_t MAP_CheckHeap();
// Frees the decoded map.dat.
void MAP_DestroyFromHeap();
// Parses the cells of a w x h block at a cursor into the cell arrays from (x0, y0); the cursor after it.
const uint8_t* MAP_LoadBase(int32_t x0, int32_t y0, int32_t w, int32_t h, const uint8_t* cursor);
// Parses the feature counts and the entry groups at a cursor; the cursor after them.
const uint8_t* MAP_LoadLayer(int32_t x0, int32_t y0, const uint8_t* cursor);
// Adds a layer tile to a cell; 0 for index 255 or a cell that holds four.
int32_t MAP_AddLayerTile(int32_t tile, int32_t group, int32_t x, int32_t y);
int32_t MAP_AddShadowTile1(int32_t tile, int32_t x, int32_t y);
int32_t MAP_AddShadowTile2(int32_t tile, int32_t x, int32_t y);
int32_t MAP_AddTopTile(int32_t tile, int32_t x, int32_t y);
// Rebuilds the link areas: groups of adjacent link cells.
void MAP_MakeMapLinkArea();
// True when two tiles are side by side in a row or a column.
bool MAP_IsAdjacentPoint(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Box and well places: adding (0 when four are stored) and producing a character at one.
int32_t MAP_AddBoxLocation(int32_t x, int32_t y);
int32_t MAP_AddWellLocation(int32_t x, int32_t y);
int32_t MAP_AddLocationEx(uint8_t* xs, uint8_t* ys, uint8_t* count, int32_t x, int32_t y);
int32_t MAP_ProduceBox(int32_t kind, int32_t id);
int32_t MAP_ProduceWell(int32_t kind, int32_t id);
int32_t MAP_ProduceLocationEx(uint8_t* xs, uint8_t* ys, uint8_t* count, int32_t kind, int32_t id);
// Produces a character at a random ordinary monster spawn point, which is switched off; 1 when produced.
int32_t MAP_ProduceInGenLocation(int32_t kind, int32_t id);
// Lays the tokens of the dead party members left on this map.
void MAP_LoadDeadMercenary();

// Quest-link markers.
void MAPSYSTEM_LoadQuestLink();
void MAPSYSTEM_AddQuestLinkAsQuest(int32_t quest);
void MAPSYSTEM_RemoveQuestLinkAsQuest(int32_t quest);
int32_t MAPSYSTEM_AddQuestLink(int32_t quest, int32_t x, int32_t y);
// The mean pixel centre of the links leading to a map; 1, or 0 when none leads there.
int32_t MAP_FindMapLinkAsOutMap(int32_t map, int32_t* x, int32_t* y);

// Save notices: one bit per map, kept with the saved game.
int32_t MAPSYSTEM_GetSaveNoticeSize();
void MAPSYSTEM_InitializeSaveNotice();
int32_t MAPSYSTEM_IsSaveNotice(int32_t map);
void MAPSYSTEM_SetSaveNoticeOn(int32_t map);

// Map classes.
int32_t MAPSYSTEM_IsNetworkMine(int32_t map);
int32_t MAPSYSTEM_IsDifficulty(int32_t map);

// The tile sprites of the tile list: the current map's tile palettes, then one sprite per id
// (a tile in a palette group takes the map's palette of the group); 1, or 0 with every tile sprite
// and palette unloaded.
int32_t MAP_LoadTile(const uint32_t* ids, int32_t count);
// Frees the tile sprites and tile palettes; the tile count becomes 0. (A failed MAP_LoadTile frees
// them too and keeps the tile list.)
void MAP_UnloadTile();
