/*
 * Holds the palette groups and the per-map palettes for tile and feature sprites, and loads sprite
 * sets that use them. MAPPALETTE_CreateGroup loads from each pack the lists of sprite ids that
 * belong to each group. MAPPALETTE_LoadTilePalette and MAPPALETTE_LoadFeaturePalette then fill one
 * palette record per group from the map's MAPCOLORBASE row. MAPPALETTE_LoadSpriteSet joins the
 * two: each sprite whose id a group lists is pointed at that group's palette record. Group
 * membership is checked only while sprites load, so the groups must be loaded before any sprite
 * set.
 */
#include "world/s_mappalette.h"

#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_mem.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "platform/RZ_fs.h"
#include "world/s_map.h"

PALETTEGROUP MAPPALETTE_pTileGroup[MAPPALETTE_TILE_GROUPS];
PALETTE MAPPALETTE_pTilePalette[MAPPALETTE_TILE_GROUPS];
PALETTEGROUP MAPPALETTE_pFeatureGroup[MAPPALETTE_FEATURE_GROUPS];
PALETTE MAPPALETTE_pFeaturePalette[MAPPALETTE_FEATURE_GROUPS];

namespace {

constexpr const char* kTilePack = "i_tile.dat";
constexpr const char* kFeaturePack = "i_mapfeature.dat";
constexpr int32_t kTileColumn = 0;      // MAPCOLORBASE offset of the first tile palette
constexpr int32_t kFeatureColumn = 12;  // and of the first feature palette
constexpr int32_t kColourRowSize = 16;
constexpr int32_t kMapColourRow = 3;    // MAPINFOBASE offset of the map's MAPCOLORBASE row

// The palette entry of group g of a MAPCOLORBASE row at the kind's column; -1 when the row is
// missing.
int32_t PaletteEntry(int32_t row, int32_t column, int32_t g) {
    // Rows are read as 16 bytes, and each entry is an i16 at column + 2g. Tile group 3 reads
    // offset 6; feature group 1 reads offset 14.
    const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_MAPCOLORBASE, row, kColourRowSize);
    return r != nullptr ? MEM_ReadInt16(r + column + 2 * g) : -1;
}

// Frees the group's id list and leaves it empty, so a second call frees nothing.
void FreeGroup(PALETTEGROUP* group) {
    if (group->pID != nullptr) MEM_Free(group->pID);
    group->pID = nullptr;
    group->nCount = 0;
}

// Opens an installed pack for reading; the handle, or an error code.
intptr_t OpenPack(const char* name) { return FILE_Open(name, RZ_FS_READ, 1); }

// Loads groups first - n .. first - 1 of the pack, first being row 0's first palette entry of
// the kind; 1, or 0 when the pack cannot be opened.
int32_t LoadGroups(const char* pack, int32_t column, PALETTEGROUP* groups, int32_t n) {
    // The old lists are freed even when the pack then fails to open, which leaves the groups
    // empty.
    for (int32_t g = 0; g < n; ++g) FreeGroup(&groups[g]);
    const intptr_t file = OpenPack(pack);
    if (FILE_IsError(file)) return 0;
    const int32_t first = PaletteEntry(0, column, 0);
    // Without row 0 the groups cannot be found: they stay empty and every sprite keeps its own palette.
    if (first >= n) {
        // The n groups are the n entries just before first. With first 10 and six tile groups,
        // groups 0 to 5 come from entries 4 to 9. A first below n, including the -1 of a missing
        // row, loads nothing but still returns 1.
        for (int32_t g = 0; g < n; ++g) PALETTEGROUP_Load(&groups[g], file, first - n + g);
    }
    FILE_Close(file);
    return 1;
}

// Loads the map's palettes of a kind into the records, the old ones freed first.
int32_t LoadPalettes(const char* pack, int32_t map, int32_t column, PALETTE* palettes, int32_t n) {
    for (int32_t g = 0; g < n; ++g) PALETTE_Destroy(&palettes[g]);
    const intptr_t file = OpenPack(pack);
    if (FILE_IsError(file)) return 0;
    // The byte at offset 3 of the map's MAPINFOBASE row says which MAPCOLORBASE row to use. A
    // missing map row gives row -1.
    const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, map, kMapColourRow + 1);
    const int32_t row = info != nullptr ? static_cast<int32_t>(MEM_ReadUint8(info + kMapColourRow)) : -1;
    int32_t result = 1;
    for (int32_t g = 0; g < n && result == 1; ++g) {
        const int32_t entry = PaletteEntry(row, column, g);
        // A negative entry leaves that group's palette record empty. The first palette that fails
        // to read ends the loop.
        if (entry >= 0 && !PALETTE_Load(&palettes[g], file, entry)) result = 0;
    }
    FILE_Close(file);
    // After a failed read every palette of the kind is destroyed, so a map never keeps a partial
    // set.
    if (result == 0) {
        for (int32_t g = 0; g < n; ++g) PALETTE_Destroy(&palettes[g]);
    }
    return result;
}

int32_t GroupOf(const PALETTEGROUP* groups, int32_t n, int32_t id) {
    for (int32_t g = 0; g < n; ++g) {
        if (PALETTEGROUP_IsInclude(&groups[g], id)) return g;
    }
    return -1;
}

}  // namespace

int32_t MAPPALETTE_CreateGroup() {
    // The groups and both palette kinds are emptied first. The feature pack is still tried when
    // the tile pack fails, and the result is 1 only when both packs opened.
    MAPPALETTE_DestroyGroup();
    MAPPALETTE_Initialize();
    const int32_t tiles = LoadGroups(kTilePack, kTileColumn, MAPPALETTE_pTileGroup, MAPPALETTE_TILE_GROUPS);
    const int32_t features =
        LoadGroups(kFeaturePack, kFeatureColumn, MAPPALETTE_pFeatureGroup, MAPPALETTE_FEATURE_GROUPS);
    return tiles == 1 && features == 1 ? 1 : 0;
}

int32_t MAPPALETTE_GetTileGroupID(int32_t id) { return GroupOf(MAPPALETTE_pTileGroup, MAPPALETTE_TILE_GROUPS, id); }

int32_t MAPPALETTE_GetFeatureGroupID(int32_t id) {
    return GroupOf(MAPPALETTE_pFeatureGroup, MAPPALETTE_FEATURE_GROUPS, id);
}

int32_t MAPPALETTE_LoadTilePalette(int32_t map) {
    return LoadPalettes(kTilePack, map, kTileColumn, MAPPALETTE_pTilePalette, MAPPALETTE_TILE_GROUPS);
}

int32_t MAPPALETTE_LoadFeaturePalette(int32_t map) {
    return LoadPalettes(kFeaturePack, map, kFeatureColumn, MAPPALETTE_pFeaturePalette, MAPPALETTE_FEATURE_GROUPS);
}

PALETTEGROUP* MAPPALETTE_GetTileGroup(int32_t i) {
    return i >= 0 && i < MAPPALETTE_TILE_GROUPS ? &MAPPALETTE_pTileGroup[i] : nullptr;
}
PALETTE* MAPPALETTE_GetTilePalette(int32_t i) {
    return i >= 0 && i < MAPPALETTE_TILE_GROUPS ? &MAPPALETTE_pTilePalette[i] : nullptr;
}
PALETTEGROUP* MAPPALETTE_GetFeatureGroup(int32_t i) {
    return i >= 0 && i < MAPPALETTE_FEATURE_GROUPS ? &MAPPALETTE_pFeatureGroup[i] : nullptr;
}
PALETTE* MAPPALETTE_GetFeaturePalette(int32_t i) {
    return i >= 0 && i < MAPPALETTE_FEATURE_GROUPS ? &MAPPALETTE_pFeaturePalette[i] : nullptr;
}

void MAPPALETTE_InitializeTilePalette() { MAPPALETTE_DestroyTilePalette(); }
void MAPPALETTE_InitializeFeaturePalette() { MAPPALETTE_DestroyFeaturePalette(); }

void MAPPALETTE_Initialize() {
    MAPPALETTE_InitializeTilePalette();
    MAPPALETTE_InitializeFeaturePalette();
}

void MAPPALETTE_DestroyTilePalette() {
    for (PALETTE& p : MAPPALETTE_pTilePalette) PALETTE_Destroy(&p);
}

void MAPPALETTE_DestroyFeaturePalette() {
    for (PALETTE& p : MAPPALETTE_pFeaturePalette) PALETTE_Destroy(&p);
}

int32_t MAPPALETTE_LoadSpriteSet(const char* pack, const uint32_t* ids, int32_t count, SPRITE** out,
                                 const PALETTEGROUP* groups, PALETTE* palettes, int32_t groupCount) {
    if (out == nullptr) return 0;
    *out = nullptr;
    if (count <= 0) return 1;
    if (ids == nullptr) return 0;
    SPRITE* sprites = static_cast<SPRITE*>(MEM_Malloc(static_cast<uint32_t>(sizeof(SPRITE) * count)));
    if (sprites == nullptr) return 0;
    // Every sprite is initialised before any load, so the failure path can destroy all count
    // entries, loaded or not.
    for (int32_t i = 0; i < count; ++i) SPR_Initialize(&sprites[i]);
    const intptr_t file = OpenPack(pack);
    int32_t loaded = 0;
    if (!FILE_IsError(file)) {
        for (; loaded < count; ++loaded) {
            uint8_t* data = nullptr;
            uint32_t size = 0;
            const int32_t id = static_cast<int32_t>(ids[loaded]);
            // Loading stops at the first id whose data cannot be read or whose sprite cannot be
            // made. The raw data is freed after SPR_Create either way.
            if (!SNASYS_LoadData(file, SNASYS_KIND_SPRITE, id, &data, &size)) break;
            const int32_t made = SPR_Create(&sprites[loaded], data, size);
            MEM_Free(data);
            if (!made) break;
            const int32_t group = GroupOf(groups, groupCount, id);
            // The group index comes from groups, so palettes must hold groupCount records that
            // match groups index for index.
            if (group >= 0) SPR_AssignPalette(&sprites[loaded], &palettes[group]);
        }
        FILE_Close(file);
    }
    // A pack that fails to open leaves loaded at 0, so that case also ends here with nothing kept.
    if (loaded < count) {
        MAPPALETTE_UnloadSpriteSet(&sprites, count);
        return 0;
    }
    *out = sprites;
    return 1;
}

void MAPPALETTE_UnloadSpriteSet(SPRITE** sprites, int32_t count) {
    if (sprites == nullptr || *sprites == nullptr) return;
    for (int32_t i = 0; i < count; ++i) SPR_Destroy(&(*sprites)[i]);
    MEM_Free(*sprites);
    *sprites = nullptr;
}

void MAPPALETTE_DestroyGroup() {
    for (PALETTEGROUP& g : MAPPALETTE_pTileGroup) FreeGroup(&g);
    for (PALETTEGROUP& g : MAPPALETTE_pFeatureGroup) FreeGroup(&g);
}

void MAPPALETTE_Reset() {
    // The group records are overwritten without MEM_Free and the palettes re-initialised without
    // PALETTE_Destroy, so any memory they held is dropped, not freed.
    for (PALETTEGROUP& g : MAPPALETTE_pTileGroup) g = PALETTEGROUP{};
    for (PALETTEGROUP& g : MAPPALETTE_pFeatureGroup) g = PALETTEGROUP{};
    for (PALETTE& p : MAPPALETTE_pTilePalette) PALETTE_Initialize(&p);
    for (PALETTE& p : MAPPALETTE_pFeaturePalette) PALETTE_Initialize(&p);
}
