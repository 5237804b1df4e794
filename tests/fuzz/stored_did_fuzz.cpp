// The stored device id: the Base64 text of the enciphered id, as the user defaults give it back.
//
// Input: a mode byte, then a text.
//   mode even: the text as the stored value.
//   mode odd: the text enciphered under the key first, so the mutated bytes reach the check of
//     the deciphered text.
// Checked: what comes back is a non-empty text of the digits 0-9 or nothing; an enciphered text
// comes back exactly when it is such a text, and then unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "account/NRVDownloadCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        const auto did = NRVDownloadCheck::didFromStoredValue(text);
        if (did && !NRVDownloadCheck::isDid(*did)) std::abort();
        return 0;
    }
    const auto stored = NRVDownloadCheck::storedValueOfDid(text);
    if (!stored) return 0;  // not UTF-8
    const auto did = NRVDownloadCheck::didFromStoredValue(*stored);
    if (did.has_value() != NRVDownloadCheck::isDid(text)) std::abort();
    if (did && *did != text) std::abort();
    return 0;
}
