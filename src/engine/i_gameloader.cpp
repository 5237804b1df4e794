#include "engine/i_gameloader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_filepack.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "platform/RZ_fs.h"

char* GAMELOADER_pText = nullptr;
uint8_t GAMELOADER_bInstalled = 0;

namespace {

constexpr const char* kSkippedName = "filetext.dat";
constexpr int32_t kFailureFormatRow = 107;  // SYMBOLBASE row of the install failure message
constexpr uint32_t kTrailerMark = 0xFF00FF00u;
constexpr const char* kTempSuffix = ".tmp";  // a copy being written


// Writes the format text into dest with each "%d" replaced by number and "%%" by "%"; any other
// "%" stands for itself, so a format text from data can never read arguments that are not there.
void format_message(char* dest, const char* format, int32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
    size_t n = 0;
    const size_t limit = GAMELOADER_TEXT_SIZE - 1;
    auto put = [&](const char* s, size_t len) {
        for (size_t i = 0; i < len && n < limit; ++i) dest[n++] = s[i];
    };
    for (const char* p = format; *p != '\0' && n < limit; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            put(digits, std::strlen(digits));
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put("%", 1);
            ++p;
        } else {
            put(p, 1);
        }
    }
    dest[n] = '\0';
}

void set_text(const char* text) {
    if (GAMELOADER_pText == nullptr) return;
    std::snprintf(GAMELOADER_pText, GAMELOADER_TEXT_SIZE, "%s", text);
}

// The loader message for a failing INSTALLBASE row.
void report_failure(int32_t row) {
    if (GAMELOADER_pText == nullptr) return;
    const uint8_t* symbol = EXCELDATA_GetRow(EXCELDATA_SYMBOLBASE, kFailureFormatRow);
    const char* format = nullptr;
    if (symbol != nullptr && SYMBOLBASE_nRecordSize >= 2) format = MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(symbol)));
    if (format == nullptr) {
        set_text("ERROR");
        return;
    }
    format_message(GAMELOADER_pText, format, row);
}

}  // namespace

// Least form until the staged loader lands.
void GAMELOADER_FlushProgress(const char*, int32_t) {}

bool GAMELOADER_Install(const char* name, int32_t decompress) {
    if (name == nullptr) return false;
    // The copy is written whole under a temporary name and then renamed over the file: an
    // install stopped half-way leaves the copy of the last start, never half a file.
    const std::string temp = std::string(name) + kTempSuffix;
    bool done = false;
    if (RES_MoveToFileAs(temp.c_str(), name, decompress)) {
        intptr_t h = FILE_Open(temp.c_str(), RZ_FS_UPDATE, 1);
        if (!FILE_IsError(h)) {
            const uint32_t size = FILE_GetSizeFromHandle(h);
            uint8_t trailer[8];
            MEM_WriteUint32(trailer, size);
            MEM_WriteUint32(trailer + 4, kTrailerMark);
            const bool written = FILE_Seek(h, 0, 2) == static_cast<int32_t>(size) && FILE_WriteAll(h, trailer, 8) == 1;
            const bool closed = FILE_Close(h) == 0;
            done = written && closed && FILE_Rename(temp.c_str(), name);
        }
    }
    if (!done && FILE_IsExist(temp.c_str())) RZ_fsRemove(temp.c_str(), 1);
    return done;
}

bool GAMELOADER_ProcessInstall() {
    GAMELOADER_FlushProgress(nullptr, 0);
    if (GAMELOADER_bInstalled != 0) return true;
    if (!FILEPACK_Create()) return false;
    int32_t entry = 0;
    for (int32_t r = 0; r < INSTALLBASE_nRecordCount; ++r) {
        const uint8_t* row = EXCELDATA_GetRow(EXCELDATA_INSTALLBASE, r);
        const char* name = nullptr;
        if (row != nullptr && INSTALLBASE_nRecordSize >= 7) name = MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(row)));
        bool ok = name != nullptr;
        if (ok) {
            if (std::strcmp(name, kSkippedName) == 0) continue;
            const uint32_t flags = MEM_ReadUint8(row + 6);
            ok = (flags & 2) != 0 ? FILEPACK_Install(entry++) : GAMELOADER_Install(name, static_cast<int32_t>(flags & 1));
        }
        if (!ok) {
            report_failure(r);
            return false;
        }
    }
    FILEPACK_CreateComplete();
    if (FILEPACK_LoadMemory()) return true;
    set_text("ERROR");
    return false;
}

void GAMELOADER_Reset() {
    GAMELOADER_pText = nullptr;
    GAMELOADER_bInstalled = 0;
}
