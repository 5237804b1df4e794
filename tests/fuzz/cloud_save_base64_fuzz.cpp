// The cloud save's Base64 decoder over any text, into a buffer exactly as long as the text allows,
// with the round trip of what it decoded through the encoder and the digest of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "online/md5_base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const size_t length = std::strlen(text.data());
    std::vector<uint8_t> decoded(length == 0 ? 1 : length);
    const int32_t n = Base64decode(decoded.data(), text.data());
    if (n < 0 || static_cast<size_t>(n) + 1 > decoded.size()) std::abort();
    std::vector<char> encoded(4 * ((static_cast<size_t>(n) + 2) / 3) + 1);
    Base64encode(encoded.data(), decoded.data(), n);
    std::vector<uint8_t> again(encoded.size());
    if (Base64decode(again.data(), encoded.data()) != n || std::memcmp(again.data(), decoded.data(), static_cast<size_t>(n)) != 0)
        std::abort();
    md5(decoded.data(), static_cast<uint32_t>(n));
    return 0;
}
