// The help page's text copy, as it takes a help text from the text tables of the bundle (or the
// localised string table): "&N" marks turned into line breaks, the copy kept to its 2048-byte
// buffer and cut before a character that does not fit whole.
//
// Input: the help text (its bytes up to the first 0).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "touch/w_SystemPages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A heap buffer of exactly the page's size, so that a write past it is caught.
    char* copy = static_cast<char*>(std::malloc(HELP_TEXT_SIZE));
    if (copy == nullptr) return 0;
    const int32_t whole = SwapSymbolToNewline(copy, HELP_TEXT_SIZE, text.c_str());
    const size_t n = std::strlen(copy);
    if (n > HELP_TEXT_SIZE - 1) std::abort();
    if (whole != 0) {
        // All of it went in: the copy is the text with each "&N" as "\r\n".
        std::string expected;
        const char* t = text.c_str();
        for (size_t i = 0; t[i] != '\0'; ++i) {
            if (t[i] == '&' && t[i + 1] == 'N') {
                expected += "\r\n";
                ++i;
            } else {
                expected += t[i];
            }
        }
        if (expected != copy) std::abort();
    }
    std::free(copy);
    return 0;
}
