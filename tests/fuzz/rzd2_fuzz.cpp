// The reader of RZD2 envelopes (and the Base64 decoder) over arbitrary files, and the round trip
// of the writers: enciphered then deciphered, encoded then decoded, gives the same bytes.
//
// Input: a mode byte, then the file.
//   bit 0 set: the file is handed over as it is (version 1 files, foreign and damaged bytes).
//   bit 0 clear: the file is a version 2 envelope in the clear, and the target seals it as the
//     writer would before the reader sees it: the pass-phrase digest, the header digest, the file
//     key's digest, the check byte and the payload digest are computed over the given bytes,
//     and the inner header and the payload are enciphered. So the fuzzer reaches the inner
//     header's fields, the file key record, the pad bytes and the payload, which no mutation
//     of an enciphered file would reach past its digests.
//   bit 1 set: the padded length of the inner header stays as given (else the payload's size).
//   bit 2 set: Base64 with line breaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/RZ_crypto.h"
#include "platform/RZ_filecipher.h"

namespace {

const std::vector<uint8_t> kPhrase = {'f', 'u', 'z', 'z', ' ', 'p', 'a', 's', 's', ' ', 'p', 'h', 'r', 'a', 's', 'e'};
constexpr uint32_t kInnerOffset = 76;  // the enciphered inner header starts here
constexpr uint32_t kMaxRoundTrip = 1u << 16;

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The writer's check byte over the filler of the inner header.
uint8_t CheckByte(const uint8_t* filler, uint32_t n) {
    uint8_t c = 0x5A;
    for (uint32_t i = 0; i < n; ++i) {
        c = static_cast<uint8_t>(((c << 3) | (c >> 5)) ^ filler[i]);
        c = static_cast<uint8_t>(c + 0x11);
    }
    return c;
}

// Enciphers the whole 16-byte blocks of length bytes in place with a 32-byte key.
void Encipher(const uint8_t key[32], uint8_t* bytes, uint32_t length) {
    uint32_t rk[60];
    const int32_t rounds = rijndaelSetupEncrypt(rk, key, 256);
    for (uint32_t off = 0; off + 16 <= length; off += 16) rijndaelEncrypt(rk, rounds, bytes + off, bytes + off);
}

// Seals a version 2 envelope given in the clear (see the file's comment). Sizes the reader must
// refuse are left as they are, with the digests that can be computed put in.
void Seal(std::vector<uint8_t>& file, bool keepPadded) {
    const uint32_t size = static_cast<uint32_t>(file.size());
    if (size < RZD_HEADER_SIZE) return;
    uint8_t* f = file.data();
    const uint8_t x = f[5] ^ f[6];
    char digest[32];
    MD5HexDigest(kPhrase.data(), kPhrase.size(), digest);
    for (int i = 0; i < 32; ++i) f[12 + i] = static_cast<uint8_t>(digest[i] ^ x);

    const uint32_t length = (uint32_t{static_cast<uint8_t>(f[4] ^ x)} << 8) | static_cast<uint8_t>(f[7] ^ x);
    if (length < RZD_HEADER_SIZE - 8 || (length - 68) % 16 != 0 || uint64_t{length} + 8 > size) return;
    uint8_t* inner = f + kInnerOffset;
    const uint32_t innerSize = length - 68;
    uint8_t* payload = f + length + 8;
    const uint32_t payloadSize = size - (length + 8);
    const uint8_t* record = inner + 68;

    if (!keepPadded) PutU32(inner, payloadSize);
    Encipher(record, payload, payloadSize);
    MD5HexDigest(payload, payloadSize, reinterpret_cast<char*>(inner + 4));
    MD5HexDigest(record, RZD_KEY_RECORD_SIZE, reinterpret_cast<char*>(inner + 36));
    inner[length - 69] = CheckByte(inner + 100, length - 169);

    uint8_t key[32] = {};
    std::memcpy(key, kPhrase.data(), kPhrase.size() < 32 ? kPhrase.size() : 32);
    Encipher(key, inner, innerSize);
    MD5HexDigest(inner, innerSize, digest);
    for (int i = 0; i < 32; ++i) f[44 + i] = static_cast<uint8_t>(digest[i] ^ x);
}

// The readers over the file; a file they take back must decipher to no more than it holds.
void Read(const std::vector<uint8_t>& file) {
    if (const auto plain = AESDecryptWithPassphrase(file, kPhrase)) {
        if (plain->empty() || plain->size() > file.size()) __builtin_trap();
    }
    if (file.empty()) return;
    std::vector<uint8_t> out(file.size());
    uint32_t version = 0;
    const int32_t n = DecryptData(out.data(), static_cast<uint32_t>(out.size()), file.data(),
                                  static_cast<uint32_t>(file.size()), kPhrase.data(),
                                  static_cast<uint32_t>(kPhrase.size()), &version);
    if (n > static_cast<int32_t>(out.size())) __builtin_trap();
    GetDecryptLength(file.data(), static_cast<uint32_t>(file.size()), kPhrase.data(),
                     static_cast<uint32_t>(kPhrase.size()));
}

// Written by the writer, read by the reader: the same bytes and version.
void RoundTrip(const std::vector<uint8_t>& plain, bool lineBreaks) {
    if (plain.empty() || plain.size() > kMaxRoundTrip) return;
    const uint32_t n = static_cast<uint32_t>(plain.size());
    const uint32_t version = n * 2654435761u;
    const int32_t length = GetEncryptLength(n);
    if (length <= 0) __builtin_trap();
    std::vector<uint8_t> sealed(static_cast<size_t>(length));
    if (EncryptData(sealed.data(), static_cast<uint32_t>(sealed.size()), plain.data(), n, kPhrase.data(),
                    static_cast<uint32_t>(kPhrase.size()), version) != length)
        __builtin_trap();
    const int32_t want = GetDecryptLength(sealed.data(), static_cast<uint32_t>(sealed.size()), kPhrase.data(),
                                          static_cast<uint32_t>(kPhrase.size()));
    if (want < static_cast<int32_t>(n)) __builtin_trap();
    std::vector<uint8_t> back(static_cast<size_t>(want));
    uint32_t readVersion = 0;
    const int32_t got = DecryptData(back.data(), static_cast<uint32_t>(back.size()), sealed.data(),
                                    static_cast<uint32_t>(sealed.size()), kPhrase.data(),
                                    static_cast<uint32_t>(kPhrase.size()), &readVersion);
    if (got != static_cast<int32_t>(n) || readVersion != version || std::memcmp(back.data(), plain.data(), n) != 0)
        __builtin_trap();

    const auto wrapped = AESEncryptWithPassphrase(plain, kPhrase);
    if (!wrapped) __builtin_trap();
    const auto unwrapped = AESDecryptWithPassphrase(*wrapped, kPhrase);
    if (!unwrapped || *unwrapped != plain) __builtin_trap();

    char* text = nullptr;
    size_t textLength = 0;
    if (Base64Encode(plain.data(), plain.size(), lineBreaks, &text, &textLength) != 0) __builtin_trap();
    uint8_t* decoded = nullptr;
    size_t decodedLength = 0;
    const bool same = Base64Decode(text, static_cast<int64_t>(textLength), &decoded, &decodedLength) == 0 &&
                      decodedLength == plain.size() && std::memcmp(decoded, plain.data(), plain.size()) == 0;
    std::free(text);
    std::free(decoded);
    if (!same) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    const uint8_t mode = data[0];
    const std::vector<uint8_t> given(data + 1, data + size);
    std::vector<uint8_t> file(given);
    if ((mode & 1) == 0) Seal(file, (mode & 2) != 0);
    Read(file);

    uint8_t* decoded = nullptr;
    size_t n = 0;
    const std::vector<char> text(given.begin(), given.end());
    if (Base64Decode(text.data(), static_cast<int64_t>(text.size()), &decoded, &n) == 0) std::free(decoded);

    RoundTrip(given, (mode & 4) != 0);
    return 0;
}
