// Format texts of the text tables as the panels print them: integer conversions filled from a few
// values, every other "%" sequence written as it stands, into buffers of every small size. The
// first byte picks the buffer size and how many values are given; the rest is the format text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/i_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t bufferSize = 1 + (data[0] & 0x3F);
    const int32_t count = data[0] >> 6;
    const std::string format(reinterpret_cast<const char*>(data + 1), size - 1);
    const int32_t values[3] = {-2147483647 - 1, 2147483647, 7};
    std::vector<char> buffer(static_cast<size_t>(bufferSize) + 1, '\x5A');
    const int32_t n = UTIL_FormatInts(buffer.data(), bufferSize, format.c_str(), values, count);
    // Always terminated inside the buffer, and nothing written past it.
    if (n < 0 || n >= bufferSize || buffer[static_cast<size_t>(n)] != '\0' ||
        std::strlen(buffer.data()) != static_cast<size_t>(n) || buffer[static_cast<size_t>(bufferSize)] != '\x5A')
        __builtin_trap();
    return 0;
}
