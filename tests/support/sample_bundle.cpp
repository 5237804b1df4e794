#include "support/sample_bundle.h"

#include <cstdlib>

#include "engine/i_exceldata.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "graphics/i_sgrp.h"
#include "graphics/i_snasys.h"

namespace testsupport {

std::string BuildDir() {
    const char* b = std::getenv("VELMAR_BUILD_DIR");
    return b != nullptr ? b : ".";
}

std::string SampleBundleDir() { return BuildDir() + "/bundle"; }

int CreateSpriteSystem() {
    if (SNASYS_Create() != 1) return 0;
    for (int p = 0; p < SNASYS_PACK_COUNT; ++p) {
        SGRP_Initialize(&SNASYS_groupSprite[p]);
        SGRP_Initialize(&SNASYS_groupFrame[p]);
        SGRP_Initialize(&SNASYS_groupAnimation[p]);
        SGRP_Initialize(&SNASYS_groupCostume[p]);
        SNASYS_CreateGroup(p);
    }
    return 1;
}

bool LoadSampleData() { return EXCELDATA_Create() && GMAELOADER_LanguageSetting(); }

bool InstallSamplePacks(std::string* error) {
    if (EXCELDATA_pData == nullptr && !LoadSampleData()) {
        if (error) *error = "the game data or the texts did not load";
        return false;
    }
    GAMELOADER_pText = static_cast<char*>(MEM_Malloc(GAMELOADER_TEXT_SIZE));
    if (GAMELOADER_pText == nullptr) return false;
    GAMELOADER_pText[0] = '\0';
    if (!GAMELOADER_ProcessInstall()) {
        if (error) *error = GAMELOADER_pText;
        return false;
    }
    if (!FILEPACK_LoadMemory()) {
        if (error) *error = "the file pack did not load";
        return false;
    }
    return CreateSpriteSystem() == 1;
}

}  // namespace testsupport
