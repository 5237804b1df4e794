// The settings store's reader. A first byte of 0 takes the rest as the enciphered file as it
// stands; any other value takes it as the document inside, enciphered here so that it passes the
// cipher's checks and reaches the XML reader. Whatever was read (the whole table, or the keys
// before a fault) is then written and read back, and must come back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_paths.h"
#include "platform/ApplicationSetting.h"
#include "platform/RZ_crypto.h"

namespace {
constexpr const char* kKeyText = "fuzz key";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    host::paths_reset();  // no folder: the saves after each key fail and write nothing
    ApplicationSetting store;
    store.setKeyForKey(kKeyText);
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] != 0) {
        const std::string key = getMD5(kKeyText);
        auto sealed = AESEncryptWithPassphrase(file, std::vector<uint8_t>(key.begin(), key.end()));
        if (!sealed) return 0;
        file = *sealed;
    }
    store.parse(file);

    const std::optional<std::vector<uint8_t>> written = store.makeEncodedData();
    if (!written) __builtin_trap();
    ApplicationSetting again;
    again.setKeyForKey(kKeyText);
    if (!again.parse(*written) || again.entries() != store.entries()) __builtin_trap();
    return 0;
}
