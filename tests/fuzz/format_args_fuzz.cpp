// Format texts of the text tables filled with names and numbers: conversions take a text or an
// integer only when they match the next argument, everything else is written as it stands, into
// buffers of every small size. The first byte picks the buffer size and the argument order; the
// rest is the format text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/i_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t bufferSize = 1 + (data[0] & 0x3F);
    const std::string format(reinterpret_cast<const char*>(data + 1), size - 1);
    // A name with a character of two bytes and one of three, a missing text and two integers,
    // in one of four orders.
    const UTIL_FORMATARG name = UTIL_TextArg("Ma\xC3\xA9l \xE2\x82\xAC"), none = UTIL_TextArg(nullptr);
    const UTIL_FORMATARG low = UTIL_IntArg(-2147483647 - 1), high = UTIL_IntArg(2147483647);
    const UTIL_FORMATARG orders[4][4] = {
        {name, low, none, high}, {low, name, high, none}, {none, none, name, low}, {high, low, low, name}};
    const UTIL_FORMATARG* args = orders[data[0] >> 6];
    std::vector<char> buffer(static_cast<size_t>(bufferSize) + 1, '\x5A');
    const int32_t n = UTIL_FormatArgs(buffer.data(), bufferSize, format.c_str(), args, 4);
    // Always terminated inside the buffer, and nothing written past it.
    if (n < 0 || n >= bufferSize || buffer[static_cast<size_t>(n)] != '\0' ||
        std::strlen(buffer.data()) != static_cast<size_t>(n) || buffer[static_cast<size_t>(bufferSize)] != '\x5A')
        __builtin_trap();
    // With a plain format every byte above 0x7F comes from the name, whose characters are whole:
    // a cut never leaves a character's first byte without the bytes that follow it.
    bool plain = true;
    for (const char c : format) plain = plain && static_cast<unsigned char>(c) < 0x80;
    for (int32_t i = 0; plain && i < n;) {
        const unsigned char lead = static_cast<unsigned char>(buffer[static_cast<size_t>(i)]);
        const int32_t step = lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + step > n) __builtin_trap();
        i += step;
    }
    return 0;
}
