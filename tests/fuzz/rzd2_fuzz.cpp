// The reader of RZD2 envelopes (and the Base64 decoder) over arbitrary files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/RZ_crypto.h"
#include "platform/RZ_filecipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> phrase = {'f', 'u', 'z', 'z', ' ', 'p', 'a', 's', 's', ' ',
                                                'p', 'h', 'r', 'a', 's', 'e'};
    const std::vector<uint8_t> input(data, data + size);
    AESDecryptWithPassphrase(input, phrase);
    if (size > 0) {
        std::vector<uint8_t> out(size);
        uint32_t version = 0;
        DecryptData(out.data(), static_cast<uint32_t>(out.size()), data, static_cast<uint32_t>(size), phrase.data(),
                    static_cast<uint32_t>(phrase.size()), &version);
        GetDecryptLength(data, static_cast<uint32_t>(size), phrase.data(), static_cast<uint32_t>(phrase.size()));
    }
    uint8_t* decoded = nullptr;
    size_t n = 0;
    const std::vector<char> text(data, data + size);
    if (Base64Decode(text.data(), static_cast<int64_t>(text.size()), &decoded, &n) == 0) std::free(decoded);
    return 0;
}
