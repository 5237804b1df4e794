// The text tables as the game reads them at start: the language-independent table from a
// Documents copy, the current language's table from the bundle, the language chosen by
// langtype.dat, every text looked up, then a language chosen by the player and stored.
//
// Input: language table @part@ language-independent table [@part@ langtype.dat [@part@ choice]].
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/i_memorytext.h"
#include "support/fuzz_home.h"

namespace {

const char* const kLanguageFiles[] = {"memorytext_en.dat", "memorytext.dat", "memorytext_jp.dat",
                                      "memorytext_fr.dat", "memorytext_zhhant.dat", "memorytext_zhhans.dat"};

void ReadTexts() {
    volatile size_t sum = 0;
    for (int32_t id = -1; id <= MEMORYTEXT_nRecordCount; ++id)
        if (const char* t = MEMORYTEXT_GetText(id)) sum = sum + std::strlen(t);
    for (int32_t id = -1; id <= MEMORYTEXT_nRecordCount_E; ++id)
        if (const char* t = MEMORYTEXT_GetText_E(id)) sum = sum + std::strlen(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzzsupport::SplitParts(data, size, 4);
    fuzzsupport::FreshHome();
    fuzzsupport::FreshPool();
    MEMORYTEXT_Reset();
    for (const char* name : kLanguageFiles) fuzzsupport::PutBundle(name, parts[0]);
    if (parts.size() > 1) fuzzsupport::PutDocument("memorytext_e.dat", parts[1]);
    if (parts.size() > 2) fuzzsupport::PutDocument("langtype.dat", parts[2]);

    GMAELOADER_LanguageSetting();
    ReadTexts();
    const int32_t choice = parts.size() > 3 && !parts[3].empty() ? static_cast<int8_t>(parts[3][0]) : 3;
    GMAELOADER_SetLanguage(choice);
    ReadTexts();
    // The stored choice is what the next start reads.
    GMAELOADER_LanguageSetting();
    ReadTexts();

    fuzzsupport::FreeTextTables();
    fuzzsupport::ExpectPoolEmpty("the text tables");
    return 0;
}
