// The game's rich text as the text tables deliver it: laid out by the rich-text control (lines,
// pages, typing, page turns) and by the text control's markup reader, in English and in a
// language that breaks between characters. The first byte picks the language, the box and the
// scroll mode; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "ui/s_ui_textcontrol.h"
#include "support/fuzz_home.h"
#include "ui/s_ui_textctrl2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool pool = [] {
        MEM_Create();
        return true;
    }();
    (void)pool;
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    g_LangTypeInfo = mode & 1;

    const fuzzsupport::PoolBlocks before = fuzzsupport::PoolInUse();
    TEXTCTRL2 rich{};
    TEXTCTRL2_Set(&rich, text.c_str(), 1 + (mode >> 4) * 16, 13 * ((mode >> 2) & 3), (mode >> 1) & 1, 0,
                  (mode >> 3) & 1, 0xFFFF, 1);
    for (int frame = 0; frame < 4; ++frame) {
        TEXTCTRL2_Draw(&rich, 0, 0);
        TEXTCTRL2_MoveNextPage(&rich);
    }
    rich.nTopLine = static_cast<uint16_t>(rich.nLineCount + (mode & 3));
    TEXTCTRL2_Draw(&rich, 0, 0);
    TEXTCTRL2_Initialize(&rich);

    TextControl control{};
    SetTextControl(&control, text.c_str(), 0, 0, 1 + mode, 7, mode % 3, 1, 0xFF000000u, 1, 0, 0);
    DestroyTextControl(&control);
    g_LangTypeInfo = 0;
    fuzzsupport::ExpectPoolAsBefore(before, "the rich text's lines and pages");
    return 0;
}
