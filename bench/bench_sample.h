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

}  // namespace benchsupport
