// The first service's token cache reader. Input: a mode byte, then bytes.
//   mode % 2 == 0: the bytes as the file itself (the envelope's checks meet them first).
//   1: the bytes as the enciphered document: sealed under the cache's pass phrase here so the
//      reader's JSON side sees them.
// Checked: a session read has a token; written again it reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/host_settings.h"
#include "platform/RZ_crypto.h"
#include "social/QuorSocialSessionCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] % 2 == 1) {
        const std::string& key = host::setting(host::kSettingSocial1CacheKey);
        std::optional<std::vector<uint8_t>> sealed =
            AESEncryptWithPassphrase(bytes, std::vector<uint8_t>(key.begin(), key.end()));
        if (!sealed) return 0;
        bytes = *sealed;
    }
    const std::optional<host::LoginSession> s = QuorSocialSessionCache::read(bytes);
    if (!s) return 0;
    if (s->token.empty()) std::abort();
    const std::optional<host::LoginSession> back = QuorSocialSessionCache::read(QuorSocialSessionCache::write(*s));
    if (!back || back->token != s->token || back->app_id != s->app_id || back->expires != s->expires ||
        back->permissions != s->permissions)
        std::abort();
    return 0;
}
