/*
 * Keeps the current map's features in one pool split into four contiguous layer ranges, along with
 * their sprites. Calls go in order: MAPFEATURESYSTEM_Create for the total, then
 * MAPFEATURESYSTEM_AddLayer for layers 0 to 3 in turn, since each range starts where the previous
 * one ends. MAPFEATURESYSTEM_Add then fills each feature and records every distinct feature id
 * once. MAPFEATURESYSTEM_Load loads one sprite per distinct id. g_spriteCount holds how many
 * loaded, so MAPFEATURE_GetSprite yields null before a load or after a failed one.
 */
#include "world/s_mapfeature.h"

#include <cstring>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/i_sprite.h"
#include "world/s_map.h"
#include "world/s_mappalette.h"

MAPFEATURE* MAPFEATURESYSTEM_pPool;
MAPFEATURELAYER MAPFEATURESYSTEM_pLayer[MAPFEATURE_LAYER_COUNT];
uint16_t MAPFEATURESYSTEM_nPoolSize;
uint16_t MAPFEATURESYSTEM_pFeatureID[MAPFEATURE_MAX_ID];
uint16_t MAPFEATURESYSTEM_nFeatureSize;
SPRITE* MAPFEATURESYSTEM_pSprite;

namespace {

constexpr const char* kFeaturePack = "i_mapfeature.dat";
constexpr uint32_t kFeatureKeyLow = 1;

// Sprites loaded (the distinct ids when they were loaded).
int32_t g_spriteCount;

bool BadLayer(int32_t layer) { return layer < 0 || layer >= MAPFEATURE_LAYER_COUNT; }

// Index of the id in the distinct-id list, appended when new; -1 when the list is full.
int32_t SpriteIndex(int32_t id) {
    // Linear search; the index returned is at most 255, so it fits MAPFEATURE::nSprite.
    for (int32_t i = 0; i < MAPFEATURESYSTEM_nFeatureSize; ++i) {
        if (MAPFEATURESYSTEM_pFeatureID[i] == id) return i;
    }
    if (MAPFEATURESYSTEM_nFeatureSize >= MAPFEATURE_MAX_ID) return -1;
    MAPFEATURESYSTEM_pFeatureID[MAPFEATURESYSTEM_nFeatureSize] = static_cast<uint16_t>(id);
    return MAPFEATURESYSTEM_nFeatureSize++;
}

}  // namespace

int32_t MAPFEATURESYSTEM_Create(int32_t total) {
    MAPFEATURESYSTEM_Destroy();
    // A total of 0 or less succeeds with no pool, after which Add returns 0 and the getters return
    // null.
    if (total <= 0) return 1;
    const uint32_t bytes = static_cast<uint32_t>(sizeof(MAPFEATURE) * static_cast<uint32_t>(total));
    MAPFEATURESYSTEM_pPool = static_cast<MAPFEATURE*>(MEM_Malloc(bytes));
    if (MAPFEATURESYSTEM_pPool == nullptr) return 0;
    // Iteration covers every declared record, also those never filled.
    std::memset(MAPFEATURESYSTEM_pPool, 0, bytes);
    MAPFEATURESYSTEM_nPoolSize = static_cast<uint16_t>(total);
    return 1;
}

int32_t MAPFEATURESYSTEM_AddLayer(int32_t layer, int32_t count) {
    if (BadLayer(layer)) return 0;
    uint32_t first = 0;
    if (layer > 0) {
        const MAPFEATURELAYER& previous = MAPFEATURESYSTEM_pLayer[layer - 1];
        // Example with a pool of 10: layer 0 asking 6 gets 0 to 5. Layer 1 asking 6 starts at 6
        // and is cut to 4. Layer 2 then starts at 10 and holds none.
        first = uint32_t{previous.nFirst} + previous.nCount;
    }
    const uint32_t size = MAPFEATURESYSTEM_nPoolSize;
    if (first > size) first = size;
    uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    if (n > size - first) n = size - first;
    // Declaring a layer again resets its used count to 0.
    MAPFEATURESYSTEM_pLayer[layer] = MAPFEATURELAYER{static_cast<uint16_t>(first), 0, static_cast<uint16_t>(n)};
    return 1;
}

int32_t MAPFEATURESYSTEM_Add(int32_t layer, int32_t x, int32_t y, int32_t id, int32_t mirrored) {
    if (BadLayer(layer) || MAPFEATURESYSTEM_pPool == nullptr) return 0;
    MAPFEATURELAYER& l = MAPFEATURESYSTEM_pLayer[layer];
    // Features fill the range in order; records of the range never filled stay zeroed and are
    // still walked between begin and end.
    const uint32_t index = uint32_t{l.nFirst} + l.nUsed;
    if (l.nUsed >= l.nCount || index >= MAPFEATURESYSTEM_nPoolSize) return 0;
    const int32_t sprite = SpriteIndex(id);
    if (sprite < 0) return 0;
    MAPFEATURE& f = MAPFEATURESYSTEM_pPool[index];
    f.x = static_cast<int16_t>(x);
    f.y = static_cast<int16_t>(y);
    // Same key layout as the draw keys of characters and ripples; low byte 1 sorts between a back
    // ripple and a character at the same y.
    f.nKey = (static_cast<uint32_t>(y) << 8) | kFeatureKeyLow;
    f.nSprite = static_cast<uint8_t>(sprite);
    f.nID = static_cast<uint8_t>(id);
    f.nMirror = static_cast<uint8_t>(mirrored & 1);
    ++l.nUsed;
    return 1;
}

MAPFEATURE* MAPFEATURESYSTEM_GetMapfeature(int32_t layer, int32_t i) {
    if (BadLayer(layer) || MAPFEATURESYSTEM_pPool == nullptr) return nullptr;
    const MAPFEATURELAYER& l = MAPFEATURESYSTEM_pLayer[layer];
    if (i < 0 || i >= l.nCount) return nullptr;
    return &MAPFEATURESYSTEM_pPool[l.nFirst + i];
}

MAPFEATURE* MAPFEATURESYSTEM_GetBeginMapfeature(int32_t layer) {
    if (BadLayer(layer) || MAPFEATURESYSTEM_pPool == nullptr) return nullptr;
    return &MAPFEATURESYSTEM_pPool[MAPFEATURESYSTEM_pLayer[layer].nFirst];
}

MAPFEATURE* MAPFEATURESYSTEM_GetEndMapfeature(int32_t layer) {
    if (BadLayer(layer) || MAPFEATURESYSTEM_pPool == nullptr) return nullptr;
    const MAPFEATURELAYER& l = MAPFEATURESYSTEM_pLayer[layer];
    return &MAPFEATURESYSTEM_pPool[l.nFirst + l.nCount];
}

int32_t MAPFEATURESYSTEM_Load() {
    MAPPALETTE_UnloadSpriteSet(&MAPFEATURESYSTEM_pSprite, g_spriteCount);
    g_spriteCount = 0;
    uint32_t ids[MAPFEATURE_MAX_ID];
    const int32_t count = MAPFEATURESYSTEM_nFeatureSize;
    // The loader takes the ids as 32-bit values.
    for (int32_t i = 0; i < count; ++i) ids[i] = MAPFEATURESYSTEM_pFeatureID[i];
    if (MAPPALETTE_LoadFeaturePalette(MAP_nID) &&
        MAPPALETTE_LoadSpriteSet(kFeaturePack, ids, count, &MAPFEATURESYSTEM_pSprite, MAPPALETTE_pFeatureGroup,
                                 MAPPALETTE_pFeaturePalette, MAPPALETTE_FEATURE_GROUPS)) {
        g_spriteCount = count;
        return 1;
    }
    // A failure also forgets the distinct ids, so a later load covers only ids added again.
    MAPFEATURESYSTEM_Unload();
    return 0;
}

void MAPFEATURESYSTEM_Unload() {
    MAPPALETTE_UnloadSpriteSet(&MAPFEATURESYSTEM_pSprite, g_spriteCount);
    g_spriteCount = 0;
    MAPPALETTE_DestroyFeaturePalette();
    MAPFEATURESYSTEM_nFeatureSize = 0;
}

void MAPFEATURESYSTEM_Destroy() {
    MAPFEATURESYSTEM_Unload();
    if (MAPFEATURESYSTEM_pPool != nullptr) MEM_Free(MAPFEATURESYSTEM_pPool);
    MAPFEATURESYSTEM_pPool = nullptr;
    MAPFEATURESYSTEM_nPoolSize = 0;
    for (MAPFEATURELAYER& l : MAPFEATURESYSTEM_pLayer) l = MAPFEATURELAYER{};
}

SPRITE* MAPFEATURE_GetSprite(const MAPFEATURE* feature) {
    // The index bound also turns away ids added after the last load.
    if (feature == nullptr || MAPFEATURESYSTEM_pSprite == nullptr || feature->nSprite >= g_spriteCount) return nullptr;
    return &MAPFEATURESYSTEM_pSprite[feature->nSprite];
}

void MAPFEATURE_GetAreaRect(const MAPFEATURE* feature, int32_t x, int32_t y, RECT* rect) {
    if (rect == nullptr) return;
    int32_t left = 0, right = 0, up = 0, down = 0;
    const uint8_t* row = feature != nullptr ? EXCELDATA_GetRowSized(EXCELDATA_MAPFEATUREINFOBASE, feature->nID, 4) : nullptr;
    if (row != nullptr) {
        // Example: extents 8, 8, 16 and 0 at (100, 200) give left 92, top 184, right 108, bottom
        // 200. Without a row the rect shrinks to the point itself.
        left = MEM_ReadInt8(row);
        right = MEM_ReadInt8(row + 1);
        up = MEM_ReadInt8(row + 2);
        down = MEM_ReadInt8(row + 3);
    }
    rect->left = static_cast<int16_t>(x - left);
    rect->top = static_cast<int16_t>(y - up);
    rect->right = static_cast<int16_t>(x + right);
    rect->bottom = static_cast<int16_t>(y + down);
}

void MAPFEATURESYSTEM_Reset() {
    // Pointers are dropped without freeing the pool or unloading sprites.
    MAPFEATURESYSTEM_pPool = nullptr;
    MAPFEATURESYSTEM_pSprite = nullptr;
    g_spriteCount = 0;
    MAPFEATURESYSTEM_nPoolSize = 0;
    MAPFEATURESYSTEM_nFeatureSize = 0;
    for (MAPFEATURELAYER& l : MAPFEATURESYSTEM_pLayer) l = MAPFEATURELAYER{};
}
