/*
 * Scrambles a buffer in place by XORing each byte with a key byte built from a 256-byte key table
 * setting and a pass phrase, both indexed from a start position, then appends checksums; because
 * XOR undoes itself, one loop serves both directions.
 */
#include "engine/i_encrypt.h"

#include <cstring>
#include <vector>

#include "engine/i_math.h"
#include "host/host_settings.h"

namespace {
std::vector<uint8_t> key_table() {
    std::vector<uint8_t> t = host::setting_bytes(host::kSettingScramblerKeyTable);
    t.resize(256, 0);  // the setting is checked to hold 256 bytes; never index past it
    return t;
}
}  // namespace

uint8_t ENCRYPT_GetKey(int32_t index) { return key_table()[static_cast<uint32_t>(index) & 0xFFu]; }

int32_t ENCRYPT_Process2(uint8_t* buffer, uint32_t n, uint32_t mode, const char* passphrase) {
    if (passphrase == nullptr || passphrase[0] == '\0') passphrase = host::setting(host::kSettingScramblerPhrase).c_str();
    const size_t length = std::strlen(passphrase);
    const std::vector<uint8_t> table = key_table();
    const uint8_t* phrase = reinterpret_cast<const uint8_t*>(passphrase);
    const bool scramble = mode == 0;
    // Unscrambling reuses the start byte the scramble stored at buffer[n + 1].
    const uint32_t start = scramble ? static_cast<uint32_t>(MATH_GetRandom(0, 255)) & 0xFFu : buffer[n + 1];
    uint32_t scrambled_sum = 0, plain_sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = start + i;
        // Start 250 and i = 10 give position 260: table byte 4 plus phrase byte 260 % length, kept
        // to 8 bits.
        const uint8_t key = static_cast<uint8_t>(table[at & 0xFFu] + phrase[at % length]);
        const uint8_t before = buffer[i];
        buffer[i] ^= key;
        plain_sum += scramble ? before : buffer[i];
        scrambled_sum += scramble ? buffer[i] : before;
    }
    if (!scramble)
        return (static_cast<uint8_t>(scrambled_sum) == buffer[n] && static_cast<uint8_t>(plain_sum) == buffer[n + 2]) ? 1 : 0;
    buffer[n] = static_cast<uint8_t>(scrambled_sum);
    buffer[n + 1] = static_cast<uint8_t>(start);
    buffer[n + 2] = static_cast<uint8_t>(plain_sum);
    return 1;
}
