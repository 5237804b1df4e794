// The hub's URL text helpers over any text a page command may carry: the query split of the
// URL, the decoding of every value it gives, and the round trip of percent coding (a text that
// is UTF-8 decodes back from its encoding unchanged).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "account/NRVEncryption.h"
#include "hub/QuorSocialUtility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto query = QuorSocialUtility::queryDictionaryFromURL(text)) {
        for (const auto& [key, value] : *query) {
            if (key.find('&') != std::string::npos || value.find('&') != std::string::npos) std::abort();
            QuorSocialUtility::urlDecodedString(value);
        }
    }
    const auto decoded = QuorSocialUtility::urlDecodedString(text);
    if (decoded && !NRVIsUTF8(reinterpret_cast<const uint8_t*>(decoded->data()), decoded->size())) std::abort();
    if (NRVIsUTF8(data, size)) {
        const std::string encoded = QuorSocialUtility::urlEncodedString(text);
        const auto back = QuorSocialUtility::urlDecodedString(encoded);
        if (!back || *back != text) std::abort();
    }
    return 0;
}
