// The installed file pack i_pack.dat as the game loads it at start, the entry positions handed
// to the sprite system, and the sprite system's reading of each pack's kind counts from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/i_filepack.h"
#include "graphics/i_snasys.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshHome();
    fuzzsupport::FreshPool();
    FILEPACK_Reset();
    fuzzsupport::PutDocument("i_pack.dat", std::string_view(reinterpret_cast<const char*>(data), size));
    if (FILEPACK_LoadMemory()) {
        volatile uint32_t sum = 0;
        for (int32_t i = -1; i <= FILEPACK_nCount; ++i) {
            const uint32_t at = FILEPACK_SeekFromMemory(i, 0, 0);
            if (at < FILEPACK_nSize) sum = sum + FILEPACK_pMem[at];
            sum = sum + FILEPACK_SeekFromMemory(i, 5, 1);
        }
        for (int32_t p = 0; p < SNASYS_PACK_COUNT; ++p) {
            uint32_t c[6];
            SNASYS_ReadObjectCountAll(p, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
            sum = sum + c[0] + c[5];
        }
    }
    FILEPACK_Destroy();
    FILEPACK_Reset();
    fuzzsupport::ExpectPoolEmpty("the installed file pack");
    return 0;
}
