// font.fnt as the software renderer loads it from the bundle, drawn over a text (ASCII,
// KS X 1001 Hangul and compatibility jamo, stray bytes), whole and in pieces, at every anchor.
//
// Input: the text @part@ font.fnt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/i_mem.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool screen = (fuzzsupport::OpenScreen(), true);
    (void)screen;
    const auto parts = fuzzsupport::SplitParts(data, size, 2);
    if (parts.size() < 2) return 0;
    fuzzsupport::FreshHome();
    fuzzsupport::FreshPool();
    fuzzsupport::PutBundle("font.fnt", parts[1]);
    const std::string text(parts[0]);  // drawn up to its first zero byte, as the game's strings are
    if (FONT_Load() == 1) {
        volatile int32_t width = FONT_GetStringWidth(text.c_str());
        (void)width;
        for (int32_t anchor : {0, 1, 2, 4, 8, 16, 32, 0x11, 0x24}) GRP_DrawString(text.c_str(), 5, 120, anchor);
        GRP_DrawString(text.c_str(), -40, -5, 0);
        GRP_DrawString(text.c_str(), 380, 250, 0);
        for (uint32_t start = 0; start < text.size() && start < 8; ++start)
            GRP_DrawSubString(text.c_str(), start, 3, 10, 10, 0);
        GRP_DrawSubString(text.c_str(), 1, 0xFFFFFFFFu, 10, 30, 0);
        MEM_Free(FONT_pFontData);
    }
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
    fuzzsupport::ExpectPoolEmpty("the bitmap font");
    return 0;
}
