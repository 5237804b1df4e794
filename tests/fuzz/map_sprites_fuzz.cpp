// The map's tile and feature packs (i_tile.dat, i_mapfeature.dat) over arbitrary contents: the
// palette groups, the map's palettes and every tile and feature sprite, loaded as a map load
// does, then drawn. A refused pack, and the packs once given back, leave the pool as it was.
#include <cstddef>
#include <cstdint>

#include "engine/i_exceldata.h"
#include "graphics/i_graphic.h"
#include "graphics/i_sprite.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/fuzz_home.h"
#include "support/lzma_container.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_mappalette.h"

namespace {

// One map row naming colour row 0, which puts the first tile palette at entry 8 (the groups at
// 2 to 7) and the first feature palette at entry 4 (the groups at 2 and 3).
uint8_t g_mapRow[10] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
uint8_t g_colourRow[16] = {8, 0, 9, 0, 10, 0, 0xFF, 0xFF, 11, 0, 12, 0, 4, 0, 5, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        if (!testsupport::PoolReady()) return false;
        fuzzsupport::UseFuzzHome();
        RZ_grpResetTable();
        return InitializeRendererFunctions(6) == 1 && RZ_cpufbInstall(480, 320) == 1 && GRP_Initialize() == 1;
    }();
    if (!ready || size > (1u << 20)) return 0;
    MAPINFOBASE_pData = g_mapRow;
    MAPINFOBASE_nRecordCount = 1;
    MAPINFOBASE_nRecordSize = sizeof g_mapRow;
    MAPCOLORBASE_pData = g_colourRow;
    MAPCOLORBASE_nRecordCount = 1;
    MAPCOLORBASE_nRecordSize = sizeof g_colourRow;
    fuzzsupport::WriteHomeFile("Documents/i_tile.dat", data, size);
    fuzzsupport::WriteHomeFile("Documents/i_mapfeature.dat", data, size);

    const fuzzsupport::PoolBlocks before = fuzzsupport::PoolInUse();
    MAPPALETTE_CreateGroup();
    MAP_nID = 0;
    const uint32_t ids[] = {0, 1, 2, 8, 1, 13};
    const fuzzsupport::PoolBlocks beforeTiles = fuzzsupport::PoolInUse();
    if (MAP_LoadTile(ids, 6)) {
        for (int i = 0; i < 6; ++i) SPR_Draw(&MAP_pTileSprite[i], 16 * i, 0);
    } else {
        fuzzsupport::ExpectPoolAsBefore(beforeTiles, "a refused i_tile.dat");
    }
    MAPFEATURESYSTEM_Create(3);
    MAPFEATURESYSTEM_AddLayer(0, 3);
    MAPFEATURESYSTEM_Add(0, 24, 24, 0, 0);
    MAPFEATURESYSTEM_Add(0, 40, 24, 2, 1);
    MAPFEATURESYSTEM_Add(0, 56, 24, 3, 0);
    const fuzzsupport::PoolBlocks beforeFeatures = fuzzsupport::PoolInUse();
    if (MAPFEATURESYSTEM_Load()) {
        for (int i = 0; i < 3; ++i) SPR_DrawFlip(MAPFEATURE_GetSprite(MAPFEATURESYSTEM_GetMapfeature(0, i)), 40 * i, 100, 1);
    } else {
        fuzzsupport::ExpectPoolAsBefore(beforeFeatures, "a refused i_mapfeature.dat");
    }

    MAPFEATURESYSTEM_Destroy();
    MAP_UnloadTile();
    MAPPALETTE_DestroyGroup();
    MAP_nID = -1;
    fuzzsupport::ExpectPoolAsBefore(before, "the map's tile and feature packs");
    return 0;
}
