// Map features, palettes, removed objects and weather.
#pragma once
#include <cstdint>

struct RECT;

// A feature placed on the map.
struct MAPFEATURE {
    int16_t x, y;        // map pixels (the tile centre of the entry)
    uint32_t nKey;       // draw key: (y << 8) | 1
    uint8_t nSprite;     // place of the feature id in the distinct-id list
    uint8_t nID;         // MAPFEATUREINFOBASE row
    uint8_t nMirror;     // bit 0 mirrored
};

// Features: a pool of total features; 1, or 0 without memory.
int32_t MAPFEATURESYSTEM_Create(int32_t total);
// Declares a layer's feature count; 1, or 0 for a layer outside 0 to 3.
int32_t MAPFEATURESYSTEM_AddLayer(int32_t layer, int32_t count);
// Adds a feature to a layer at a map pixel; 1.
int32_t MAPFEATURESYSTEM_Add(int32_t layer, int32_t x, int32_t y, int32_t id, int32_t mirrored);
// Loads the feature sprites; 1 when every one loaded.
int32_t MAPFEATURESYSTEM_Load();
// Frees the map's feature sprites and pool.
void MAPFEATURESYSTEM_Destroy();
// The first feature of a layer and the end of its declared range; null for a bad layer or no pool.
MAPFEATURE* MAPFEATURESYSTEM_GetBeginMapfeature(int32_t layer);
MAPFEATURE* MAPFEATURESYSTEM_GetEndMapfeature(int32_t layer);
// The feature's blocking rectangle placed at (x, y), from its MAPFEATUREINFOBASE extents.
void MAPFEATURE_GetAreaRect(const MAPFEATURE* feature, int32_t x, int32_t y, RECT* out);

// Palettes: loads the tile and feature palette groups (once, at loading); 1, or 0 when a pack
// cannot be opened.
int32_t MAPPALETTE_CreateGroup();
// Back to the empty state of a new game.
void MAPPALETTE_Initialize();

// Removed objects: makes the 64 marks (once, at loading) and clears them.
void MAPTRASHSYSTEM_Create();
void MAPTRASHSYSTEM_Initialize();
// Index of the mark of (map, kind 1 spawn point or 2 NPC, id), -1 when none.
int32_t MAPTRASHSYSTEM_Find(int32_t map, int32_t kind, int32_t id);
// Marks (map, kind, id); 1 when present or added, 0 when full.
int32_t MAPTRASHSYSTEM_Add(int32_t map, int32_t kind, int32_t id);

// Weather: room for 32 sprites (once, at loading); none at a map reset.
void WEATHERSYSTEM_Create();
void WEATHERSYSTEM_Initialize();
// Adds a weather sprite of a kind at a map pixel; 1, or 0 when 32 are stored.
int32_t WEATHERSYSTEM_Add(int32_t kind, int32_t x, int32_t y);
