// The text stepping and measuring helpers over arbitrary bytes: the character walk, shortening a
// text to a width with "...", the bitmap font's widths, UTF-8 checking, EUC-KR conversion, and
// the platform's line and wrapped-text measures.
//
// Input: two bytes (output size, width) then the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/i_util.h"
#include "graphics/i_font.h"
#include "host/host_text.h"

namespace {

int32_t BitmapWidth(const char* text, int32_t length, int32_t) {
    return length < 0 ? FONT_GetStringWidth(text) : FONT_GetSubStringWidth(text, 0, static_cast<uint32_t>(length));
}

void Measure(const host::TextFont* font, const std::string& utf8, float width) {
    if (font == nullptr) return;
    volatile float sum = host::text_measure_line(font, utf8).width;
    sum = sum + host::text_measure_wrapped(font, utf8, width, 1024, host::kTextWordWrap).height;
    sum = sum + host::text_measure_wrapped(font, utf8, width, 40, host::kTextCharacterWrap).width;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static host::TextFont* const font = host::text_font_system(12);
    if (size < 2 || size > 4096) return 0;
    const int32_t out_size = data[0];
    const int32_t width = data[1];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const char* t = text.c_str();

    volatile int32_t sum = 0;
    for (int32_t i = 0; t[i] != 0;) {
        const int32_t next = UTIL_GetNextTextIndex(t, i);
        if (next <= i) __builtin_trap();  // the walk must move on until the end
        i = next;
    }
    std::vector<char> out(static_cast<size_t>(out_size) + 1, '\x7F');
    sum = sum + UTIL_ShortenText(t, out.data(), out_size, width, 0, BitmapWidth);
    if (out[out_size] != '\x7F') __builtin_trap();  // nothing written past the output size
    sum = sum + FONT_GetStringWidth(t);
    for (uint32_t start = 0; start < 4; ++start) sum = sum + FONT_GetSubStringWidth(t, start, static_cast<uint32_t>(width));

    if (host::text_utf8_valid(t)) Measure(font, text.substr(0, text.find('\0')), static_cast<float>(width));
    std::string utf8;
    if (host::text_from_euckr(t, &utf8)) Measure(font, utf8, static_cast<float>(width) / 2);
    return 0;
}
