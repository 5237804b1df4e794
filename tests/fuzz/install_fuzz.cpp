// The install walk at start over a hostile bundle: game.dat (its INSTALLBASE, IMAGEFILEBASE and
// SYMBOLBASE rows name the files, their flags and the pack entries), the text tables that hold
// the file names and the failure message, and the bundle files themselves. Everything written
// must stay inside Documents.
//
// Input: game.dat @part@ memorytext_e.dat @part@ memorytext_en.dat {@part@ name LF bytes}.
#include <cstddef>
#include <cstdint>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/i_exceldata.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "graphics/i_snasys.h"
#include "support/fuzz_home.h"

namespace {

// A bundle file name the harness may write: letters, digits, '_', '-' and '.', not starting with '.'.
bool PlainName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzzsupport::SplitParts(data, size, 16);
    fuzzsupport::FreshHome();
    fuzzsupport::FreshPool();
    EXCELDATA_Reset();
    MEMORYTEXT_Reset();
    FILEPACK_Reset();
    GAMELOADER_Reset();
    fuzzsupport::PutBundle("game.dat", parts[0]);
    if (parts.size() > 1) fuzzsupport::PutBundle("memorytext_e.dat", parts[1]);
    if (parts.size() > 2) fuzzsupport::PutBundle("memorytext_en.dat", parts[2]);
    for (size_t i = 3; i < parts.size(); ++i) {
        const size_t eol = parts[i].find('\n');
        if (eol == std::string_view::npos || !PlainName(parts[i].substr(0, eol))) continue;
        fuzzsupport::PutBundle(std::string(parts[i].substr(0, eol)), parts[i].substr(eol + 1));
    }

    if (EXCELDATA_Create() && GMAELOADER_LanguageSetting()) {
        GAMELOADER_pText = static_cast<char*>(MEM_Malloc(GAMELOADER_TEXT_SIZE));
        if (GAMELOADER_pText != nullptr) {
            GAMELOADER_pText[0] = '\0';
            if (GAMELOADER_ProcessInstall()) {
                uint32_t c[6];
                for (int32_t p = 0; p < SNASYS_PACK_COUNT; ++p)
                    SNASYS_ReadObjectCountAll(p, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
            }
            volatile size_t length = std::strlen(GAMELOADER_pText);
            (void)length;
            MEM_Free(GAMELOADER_pText);
        }
    }
    fuzzsupport::ExpectWritesInsideHome("the install");

    FILEPACK_Destroy();
    FILEPACK_Reset();
    fuzzsupport::FreeTextTables();
    if (EXCELDATA_pData != nullptr) MEM_Free(EXCELDATA_pData);
    EXCELDATA_Reset();
    GAMELOADER_Reset();
    fuzzsupport::ExpectPoolEmpty("the install");
    return 0;
}
