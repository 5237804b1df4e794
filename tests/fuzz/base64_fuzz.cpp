// The cipher kit's Base64 decoder over any text, with the round trips through the encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "account/NRVEncryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const NRVData decoded = dataWithBase64EncodedString(text);
    if (decoded.size() > size) std::abort();
    // What the decoder gives, the encoder writes back to a text that decodes to the same bytes,
    // with or without line breaks.
    if (dataWithBase64EncodedString(base64Encoding(decoded)) != decoded) std::abort();
    const size_t line_length = size == 0 ? 0 : data[0] % 80;
    if (dataWithBase64EncodedString(base64EncodingWithLineLength(decoded, line_length)) != decoded) std::abort();
    // The input bytes themselves survive a round trip.
    const NRVData raw(data, data + size);
    if (NRVBase64::decodeBase64EncodingWithData(NRVBase64::encodeBase64EncodingWithData(raw)) != raw) std::abort();
    return 0;
}
