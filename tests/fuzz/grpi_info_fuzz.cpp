// The piece file of a piece-table image as the image system reads it from the bundle, and every
// piece looked up and read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/i_mem.h"
#include "graphics/w_ImageSystem.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshHome();
    fuzzsupport::FreshPool();
    fuzzsupport::PutBundle("pieces.pngi", std::string_view(reinterpret_cast<const char*>(data), size));
    GRPIIMAGE image;
    GRPI_InitImage(&image);
    if (GRPI_LoadInfo("pieces.pngi", &image.nCount, &image.pPieces)) {
        volatile int32_t sum = 0;
        const int64_t last = image.nCount < 4096 ? image.nCount : 4096;
        for (int64_t i = -1; i <= last; ++i) {
            const uint8_t* piece = GRPI_GetPieceInfo(&image, static_cast<int32_t>(i));
            if (piece == nullptr) continue;
            for (int f = 0; f < 4; ++f) sum = sum + static_cast<int32_t>(MEM_ReadUint16(piece + 2 * f));
            sum = sum + MEM_ReadInt16(piece + 8) + MEM_ReadInt16(piece + 10);
        }
        GRPI_UnloadImage(&image);
    }
    fuzzsupport::ExpectPoolEmpty("the piece files");
    return 0;
}
