/*
 * Loads the sample bundle in the staged loader's order: data tables and texts, the install of the
 * packs, the file pack, the sprite pools, and finally the font. Each step stops at the first
 * failure and, when error is given, leaves a message there.
 */
#include "support/sample_bundle.h"

#include "engine/i_exceldata.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "graphics/i_font.h"

namespace testsupport {

// Any result other than 1 counts as failure.
int CreateSpriteSystem() { return GAMELOADER_CreateSprites() == 1 ? 1 : 0; }

bool LoadSampleData() { return EXCELDATA_Create() && GMAELOADER_LanguageSetting(); }

bool InstallSamplePacks(std::string* error) {
    // Tables that are already loaded are not loaded a second time.
    if (EXCELDATA_pData == nullptr && !LoadSampleData()) {
        if (error) *error = "the game data or the texts did not load";
        return false;
    }
    // The install writes its message into this buffer, so it starts as an empty string. If the
    // allocation fails, the function returns false with *error untouched.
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
    // A failure in the sprite pools returns false with no message.
    return CreateSpriteSystem() == 1;
}

bool InstallSamplePacksAndFont(std::string* error) {
    if (!InstallSamplePacks(error)) return false;
    if (FONT_Load() == 1) return true;
    if (error) *error = "the font did not load";
    return false;
}

}  // namespace testsupport
