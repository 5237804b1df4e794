// The settings store's reader: a first byte of 0 takes the rest as the enciphered file, any other
// value as the document inside it (enciphered here, so the XML reader sees it).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/host_paths.h"
#include "platform/ApplicationSetting.h"
#include "platform/RZ_crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    host::paths_reset();  // no folder: the saves after each key fail and write nothing
    ApplicationSetting store;
    store.setKeyForKey("fuzz key");
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] != 0) {
        const std::string key = getMD5("fuzz key");
        auto sealed = AESEncryptWithPassphrase(file, std::vector<uint8_t>(key.begin(), key.end()));
        if (!sealed) return 0;
        file = *sealed;
    }
    store.parse(file);
    store.makeDocument();
    return 0;
}
