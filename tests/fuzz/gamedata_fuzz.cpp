// game.dat as the game reads it: the stored file (flag byte, plain or an LZMA container) from the
// bundle and from a Documents copy, the 88 tables registered from its image, and every row read
// through the row accessor.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "support/fuzz_home.h"

namespace {

// Reads every byte of the first rows of every table, and asks for the rows just outside them.
void ReadRows() {
    volatile uint32_t sum = 0;
    for (int32_t t = -1; t <= EXCELDATA_TABLE_COUNT; ++t) {
        uint8_t* first = nullptr;
        uint16_t count = 0;
        uint8_t record_size = 0;
        if (!EXCELDATA_CreateGameData(t, &first, &count, &record_size)) record_size = 0;
        const int32_t last = count < 256 ? count : 256;
        for (int32_t row = -1; row <= last; ++row) {
            const uint8_t* r = EXCELDATA_GetRow(t, row);
            if (r == nullptr) continue;
            for (uint32_t i = 0; i < record_size; ++i) sum = sum + r[i];
        }
    }
    for (int32_t row = -1; row <= 64; ++row)
        if (const uint8_t* r = MAPINFOBASE_GetRow(row)) sum = sum + r[0];
}

void Load() {
    EXCELDATA_Reset();
    EXCELDATA_Create();
    ReadRows();
    if (EXCELDATA_pData != nullptr) MEM_Free(EXCELDATA_pData);
    EXCELDATA_Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    fuzzsupport::FreshHome();
    fuzzsupport::FreshPool();
    fuzzsupport::PutBundle("game.dat", file);
    Load();
    fuzzsupport::PutDocument("game.dat", file);  // a Documents copy takes the bundle's place
    Load();
    fuzzsupport::ExpectPoolEmpty("game.dat");
    return 0;
}
