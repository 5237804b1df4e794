/*
 * Loads text tables into pool blocks, checks them, and keeps two of them in globals: the current
 * language's and the language-independent one. At start, GMAELOADER_LanguageSetting picks the
 * language from langtype.dat or the device setting, then loads both tables through
 * GMAELOADER_LanguageLoad and MEMORYTEXT_Create_E. A choice made by the player goes through
 * GMAELOADER_SetLanguage, which stores it before reloading. Each lookup first bounds the id by the
 * stored count and then reads the offset unchecked, which relies on the load-time check.
 */
#include "engine/i_memorytext.h"

#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_mem.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "platform/RZ_fs.h"
#include "shell/w_Extend.h"

uint8_t* MEMORYTEXT_pData = nullptr;
uint16_t MEMORYTEXT_nRecordCount = 0;
uint8_t* MEMORYTEXT_pData_E = nullptr;
uint16_t MEMORYTEXT_nRecordCount_E = 0;
uint32_t g_LangTypeInfo = 0;

namespace {

constexpr const char* kLangTypeFile = "langtype.dat";
constexpr const char* kIndependentFile = "memorytext_e.dat";

// Text file of each language value 0 to 5.
constexpr const char* kLanguageFiles[6] = {
    "memorytext_en.dat", "memorytext.dat", "memorytext_jp.dat",
    "memorytext_fr.dat", "memorytext_zhhant.dat", "memorytext_zhhans.dat",
};


// True when every text reachable through the 16-bit count starts after the reachable offset
// list and ends with a zero inside the image.
bool texts_valid(const uint8_t* image, uint32_t size, uint16_t count) {
    if (size < 4) return false;
    // The offset list ends here: with a count of 2 it ends at 10, so texts may start at offset 10
    // at the earliest.
    const uint64_t list_end = 4 + 3 * static_cast<uint64_t>(count);
    if (list_end > size) return false;
    if (count == 0) return true;
    // A text is terminated exactly when it starts at or before the last zero of the image.
    int64_t last_zero = static_cast<int64_t>(size) - 1;
    while (last_zero >= static_cast<int64_t>(list_end) && image[last_zero] != 0) --last_zero;
    // A zero at or after the list's end is needed, or no text could end.
    if (last_zero < static_cast<int64_t>(list_end)) return false;
    for (uint32_t id = 0; id < count; ++id) {
        const uint32_t offset = MEM_ReadUint24(image + 4 + 3 * id);
        // An offset must lie between the list's end and the last zero. For a 20-byte image ending
        // in a zero with a count of 2, offsets 10 to 19 pass.
        if (offset < list_end || offset > static_cast<uint64_t>(last_zero)) return false;
    }
    return true;
}

// Replaces langtype.dat with the 4 bytes of the language.
bool store_language(uint32_t language) {
    uint8_t bytes[4];
    MEM_WriteUint32(bytes, language);
    return FILE_Replace(kLangTypeFile, bytes, 4);
}

const char* lookup(const uint8_t* image, uint16_t count, int32_t id) {
    // Rejects an unloaded table and ids out of range before the unchecked read.
    if (image == nullptr || id < 0 || id >= count) return nullptr;
    return EXCELDATA_GetMemoryText(image, id);
}

}  // namespace

bool EXCELDATA_LoadMemoryText(const char* name, uint8_t** image, uint16_t* count) {
    if (name == nullptr || image == nullptr || count == nullptr) return false;
    void* block = nullptr;
    // A file found by FILE_IsExist is loaded in place of the bundled resource of the same name.
    const int32_t length = FILE_IsExist(name) ? EXCELDATA_LoadFullFile(name, &block)
                                              : EXCELDATA_LoadFullResource(name, &block);
    if (length < 0) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    const uint32_t size = static_cast<uint32_t>(length);
    // The 32-bit count is cut to 16 bits: a count of 65537 becomes 1, and only that one text is
    // checked and reachable.
    const uint16_t texts = size >= 4 ? static_cast<uint16_t>(MEM_ReadUint32(bytes)) : 0;
    if (!texts_valid(bytes, size, texts)) {
        // A rejected image is freed here, and the outs keep their old values.
        MEM_Free(block);
        return false;
    }
    *image = static_cast<uint8_t*>(block);
    *count = texts;
    return true;
}

void EXCELDATA_FreeMemoryText(uint8_t** image, uint16_t* count) {
    if (count != nullptr) *count = 0;
    if (image == nullptr) return;
    if (*image != nullptr) MEM_Free(*image);
    *image = nullptr;
}

const char* EXCELDATA_GetMemoryText(const uint8_t* image, int32_t id) {
    return reinterpret_cast<const char*>(image + MEM_ReadUint24(image + 4 + 3 * static_cast<uint32_t>(id)));
}

bool MEMORYTEXT_Create(const char* name) {
    uint8_t* image = nullptr;
    uint16_t count = 0;
    if (!EXCELDATA_LoadMemoryText(name, &image, &count)) return false;
    // The old table is freed only after the new one has loaded, so a failed load keeps the
    // previous table.
    EXCELDATA_FreeMemoryText(&MEMORYTEXT_pData, &MEMORYTEXT_nRecordCount);
    MEMORYTEXT_pData = image;
    MEMORYTEXT_nRecordCount = count;
    return true;
}

bool MEMORYTEXT_Create_E(const char* name) {
    uint8_t* image = nullptr;
    uint16_t count = 0;
    if (!EXCELDATA_LoadMemoryText(name, &image, &count)) return false;
    EXCELDATA_FreeMemoryText(&MEMORYTEXT_pData_E, &MEMORYTEXT_nRecordCount_E);
    MEMORYTEXT_pData_E = image;
    MEMORYTEXT_nRecordCount_E = count;
    return true;
}

void MEMORYTEXT_Destroy() { EXCELDATA_FreeMemoryText(&MEMORYTEXT_pData, &MEMORYTEXT_nRecordCount); }

const char* MEMORYTEXT_GetText(int32_t id) { return lookup(MEMORYTEXT_pData, MEMORYTEXT_nRecordCount, id); }

const char* MEMORYTEXT_GetText_E(int32_t id) { return lookup(MEMORYTEXT_pData_E, MEMORYTEXT_nRecordCount_E, id); }

bool GMAELOADER_LanguageSetting() {
    MEMORYTEXT_Destroy();
    if (!FILE_IsExist(kLangTypeFile)) {
        const uint32_t device = Extend_GetConfigLanguage();
        g_LangTypeInfo = device >= 1 && device <= 5 ? device : 0;
    } else {
        intptr_t h = FILE_Open(kLangTypeFile, RZ_FS_READ, 1);
        if (!FILE_IsError(h)) {
            // When the file cannot be opened, the previous language stays. A value read from the
            // file is kept as read; only loading maps values outside 1 to 5 to English.
            g_LangTypeInfo = FILE_ReadUint32(h);
            FILE_Close(h);
        }
    }
    GMAELOADER_LanguageLoad(g_LangTypeInfo);
    // Only the language-independent load decides the result; a failed language table is not
    // reported.
    return MEMORYTEXT_Create_E(MEMORYTEXT_GetFileName(-1));
}

void GMAELOADER_LanguageLoad(uint32_t language) {
    MEMORYTEXT_Destroy();
    const uint32_t used = language >= 1 && language <= 5 ? language : 0;
    // MEMORYTEXT_Destroy has already run, so if this load fails, no language table is loaded and
    // MEMORYTEXT_GetText returns null.
    MEMORYTEXT_Create(MEMORYTEXT_GetFileName(static_cast<int32_t>(used)));
    SGL_SetLanguage(static_cast<int32_t>(used));
}

void GMAELOADER_SetLanguage(int32_t language) {
    if (language < 0 || language > 5) language = 0;
    g_LangTypeInfo = static_cast<uint32_t>(language);
    SGL_SetLanguage(language);
    store_language(g_LangTypeInfo);  // when it cannot be stored the choice holds for this run
    GMAELOADER_LanguageLoad(g_LangTypeInfo);
}

uint32_t GetConfigLanguage() { return g_LangTypeInfo; }

const char* MEMORYTEXT_GetFileName(int32_t language) {
    if (language == -1) return kIndependentFile;
    return kLanguageFiles[language >= 1 && language <= 5 ? language : 0];
}

void MEMORYTEXT_Reset() {
    MEMORYTEXT_pData = nullptr;
    MEMORYTEXT_nRecordCount = 0;
    MEMORYTEXT_pData_E = nullptr;
    MEMORYTEXT_nRecordCount_E = 0;
    g_LangTypeInfo = 0;
}
