// Map features: sprites placed on the map (trees, rocks, houses...) in four layers held one after
// another in one pool. Layer 0 is drawn sorted with the characters, layers 1 and 2 are shadows,
// layer 3 is kept and not drawn. Each distinct feature id of the map has one sprite, loaded from
// i_mapfeature.dat, and a MAPFEATUREINFOBASE row giving the area that blocks movement.
//
// MAPFEATUREINFOBASE row: i8 extent left, right, up and down of the feature's position.
#pragma once
#include <cstdint>

struct RECT;
struct SPRITE;

enum {
    MAPFEATURE_LAYER_COUNT = 4,
    MAPFEATURE_MAX_ID = 256,  // distinct feature ids of one map
};

struct MAPFEATURE {
    int16_t x, y;      // pixel position (the centre of the entry's tile)
    uint32_t nKey;     // draw-order key: (y << 8) or 1
    uint8_t nSprite;   // index of the feature id in the distinct-id list
    uint8_t nID;       // low 8 bits of the feature id: its MAPFEATUREINFOBASE row
    uint8_t nMirror;   // bit 0: drawn mirrored
};

// A layer's range of the pool.
struct MAPFEATURELAYER {
    uint16_t nFirst;  // first pool index
    uint16_t nUsed;   // features added
    uint16_t nCount;  // features declared (the range's length)
};

extern MAPFEATURE* MAPFEATURESYSTEM_pPool;  // cleared records; null without features
extern MAPFEATURELAYER MAPFEATURESYSTEM_pLayer[MAPFEATURE_LAYER_COUNT];
extern uint16_t MAPFEATURESYSTEM_nPoolSize;  // the declared total
extern uint16_t MAPFEATURESYSTEM_pFeatureID[MAPFEATURE_MAX_ID];
extern uint16_t MAPFEATURESYSTEM_nFeatureSize;
extern SPRITE* MAPFEATURESYSTEM_pSprite;  // one per distinct id once loaded

// A cleared pool of total features (none for 0) and no distinct ids; 1, or 0 without memory.
// A pool held before is destroyed first.
int32_t MAPFEATURESYSTEM_Create(int32_t total);
// Declares a layer's range: it starts after the previous layer's range and holds count features,
// cut at the pool's end; 1, or 0 for a layer outside 0 to 3.
int32_t MAPFEATURESYSTEM_AddLayer(int32_t layer, int32_t count);
// Fills the layer's next record; 1, or 0 for a layer outside 0 to 3, a layer already holding its
// declared count, a record past the pool, or a 257th distinct feature id.
int32_t MAPFEATURESYSTEM_Add(int32_t layer, int32_t x, int32_t y, int32_t id, int32_t mirrored);
// Record i of a layer's declared range, its first record and the end of the range; null when
// there is no such record (the end: null without a pool).
MAPFEATURE* MAPFEATURESYSTEM_GetMapfeature(int32_t layer, int32_t i);
MAPFEATURE* MAPFEATURESYSTEM_GetBeginMapfeature(int32_t layer);
MAPFEATURE* MAPFEATURESYSTEM_GetEndMapfeature(int32_t layer);
// Loads the current map's feature palettes and one sprite per distinct id; 1, or 0 with every
// feature sprite and palette unloaded.
int32_t MAPFEATURESYSTEM_Load();
// Frees the sprites and the feature palettes and forgets the distinct ids.
void MAPFEATURESYSTEM_Unload();
// Unloads and frees the pool.
void MAPFEATURESYSTEM_Destroy();
// The feature's sprite; null while the sprites are not loaded.
SPRITE* MAPFEATURE_GetSprite(const MAPFEATURE* feature);
// The area of the feature standing at (x, y): its row's extents around the point.
void MAPFEATURE_GetAreaRect(const MAPFEATURE* feature, int32_t x, int32_t y, RECT* rect);

// Forgets the pool and sprites without touching the memory pool (tests).
void MAPFEATURESYSTEM_Reset();
