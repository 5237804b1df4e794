// The GL back end's text over arbitrary bytes: the conversion from UTF-8 or EUC-KR at a given
// length or up to the terminating zero, the measuring at a font's size, and the cutting of the
// text into chunks narrower than the canvas.
// Input: byte 0 bit 0 EUC-KR (else UTF-8), bit 1 the length is byte 1 (else up to the end);
// byte 2 the font (below 4 the fonts 0 to 3, else that size); then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_text.h"
#include "shell/grp_ogl.h"
#include "shell/grp_ogl_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 4096) return 0;
    static const bool ready = [] {
        __fontCreate(nullptr);
        TEXT_MAX_WIDTH_CANVAS = 480;
        return true;
    }();
    (void)ready;
    const int32_t encoding = (data[0] & 1) ? GRP_TEXT_EUCKR : GRP_TEXT_UTF8;
    const RZ_Handle font = data[2] < 4 ? data[2] : (0x100 | data[2]);
    // The text ends with a zero the way callers hand it over; a length may name fewer bytes,
    // or more than there are.
    std::vector<char> text(data + 3, data + size);
    text.push_back('\0');
    const RZ_Int length = (data[0] & 2) ? data[1] : -1;
    const RZ_Int width = __utilGetStringWidth(font, text.data(), length, encoding);
    if (width < 0 || width > TEXT_MAX_WIDTH_CANVAS) __builtin_trap();

    // Chunks of the text as drawing cuts it: each narrower than the canvas, all of it in order.
    std::string utf8;
    if (encoding == GRP_TEXT_EUCKR) {
        if (!host::text_from_euckr(text.data(), &utf8)) return 0;
    } else {
        if (!host::text_utf8_valid(text.data())) return 0;
        utf8 = text.data();
    }
    if (utf8.size() > 512) return 0;
    int64_t cursor = 0;
    for (int chunk = 0; chunk < 600 && cursor != -1; ++chunk) {
        const int64_t before = cursor;
        const int32_t w = drawText(utf8, 12, nullptr, &cursor);
        // Narrower than the canvas unless one character is all it holds; always moving on.
        if (w >= 512 && (cursor == -1 ? static_cast<int64_t>(utf8.size()) : cursor) - before > 4) __builtin_trap();
        if (cursor != -1 && cursor <= before) __builtin_trap();
    }
    return 0;
}
