// The sample bundle loaded as the game loads it, for the benchmarks that run on it.
#pragma once
#include <filesystem>
#include <string>

#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "graphics/i_graphic.h"
#include "host/host_paths.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "ui/s_ui_control.h"
#include "world/s_map.h"

namespace benchsupport {

// Installs the sample bundle into a fresh home of that name under the temporary folder, starts
// the CPU frame buffer at width x height, loads the tables, texts and sprites and creates the
// character pool; false when a step fails.
inline bool SampleBundleLoaded(const char* home_name, int width, int height) {
    const std::string home = std::filesystem::temp_directory_path().string() + "/" + home_name;
    std::filesystem::remove_all(home);
    if (!host::paths_init(home, VELMAR_BUNDLE_DIR)) return false;
    MEM_Create();
    if (InitializeRendererFunctions(6) != 1 || RZ_cpufbInstall(width, height) != 1 || GRP_Initialize() != 1) return false;
    COLOR_Initialize();
    if (!EXCELDATA_Create() || !GMAELOADER_LanguageSetting() || !GAMELOADER_ProcessPreLoad() ||
        !GAMELOADER_ProcessInstall() || GAMELOADER_CreateSprites() != 1)
        return false;
    CHARSYSTEM_Create();
    return true;
}

// A sample map set up for a benchmark on the game's 384 x 256 screen: the bundle loaded into a
// fresh home of that name, the map systems created, then the benchmark's own systems (none
// without `systems`; false when one fails), and map `id` loaded with its tiles; false when a
// step fails.
inline bool SampleMapLoaded(const char* home_name, uint32_t id, bool (*systems)() = nullptr) {
    if (!SampleBundleLoaded(home_name, 384, 256)) return false;
    MAPSYSTEM_Create();
    if (systems != nullptr && !systems()) return false;
    MAP_Load(id);
    return MAP_nID == static_cast<int32_t>(id) && MAP_pTileSprite != nullptr;
}

}  // namespace benchsupport
